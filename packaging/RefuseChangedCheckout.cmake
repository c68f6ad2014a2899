# zentu_refuse_changed_checkout(SOURCE_DIR GIT ALLOW_CHANGES CHANGED_OUT): a release is the files
# of one commit, so a checkout that differs from its commit (a file changed, added or left
# untracked, as git status --porcelain lists them) stops it, unless ALLOW_CHANGES is set to try
# the release out. CHANGED_OUT is set to whether the checkout differs.
function(zentu_refuse_changed_checkout source_dir git allow_changes changed_out)
    execute_process(COMMAND ${git} -C ${source_dir} status --porcelain --untracked-files=normal
                    OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
    if(changes STREQUAL "")
        set(${changed_out} OFF PARENT_SCOPE)
        return()
    endif()
    if(NOT allow_changes)
        message(FATAL_ERROR "The checkout ${source_dir} has changes that are not committed:\n"
                            "${changes}"
                            "A release is made of a commit only: commit the changes or put them "
                            "away (git stash --include-untracked), then make it again. To try the "
                            "release out with them, configure with "
                            "-DZENTU_RELEASE_ALLOW_CHANGES=ON; its folder is then "
                            "release-modified.")
    endif()
    message(WARNING "The checkout ${source_dir} has changes that are not committed, which the "
                    "release files of release-modified are no release of: the source tarball "
                    "holds the last commit only, the packages are built from the files as they "
                    "are.\n${changes}")
    set(${changed_out} ON PARENT_SCOPE)
endfunction()
