# The target release: every file of a release of this version in <build>/release, made by
# MakeRelease.cmake (see RELEASING.md): the source tarball of the commit checked out, the two
# Debian packages of this build, the Windows ZIP of a cross-build beside it, and SHA256SUMS.
find_package(Git QUIET)
set(ZENTU_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
include(${CMAKE_CURRENT_LIST_DIR}/RefuseChangedCheckout.cmake)
option(ZENTU_RELEASE_ALLOW_CHANGES
       "Make the release files of a checkout with changes too, in release-modified, to try it out"
       OFF)
# The release preset sets this, so that a changed checkout stops it before anything is built;
# the target release checks the checkout again when it runs.
option(ZENTU_RELEASE_BUILD "This build makes the release files (the release preset)" OFF)
if(ZENTU_RELEASE_BUILD AND Git_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    zentu_refuse_changed_checkout(${PROJECT_SOURCE_DIR} ${GIT_EXECUTABLE}
                                  ${ZENTU_RELEASE_ALLOW_CHANGES} _)
endif()
add_custom_target(release
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DOUTPUT_DIR=${ZENTU_RELEASE_DIR} -DVERSION=${PROJECT_VERSION}
            -DGIT=${GIT_EXECUTABLE} -DGENERATOR=${CMAKE_GENERATOR} -DCPACK=${CMAKE_CPACK_COMMAND}
            -DALLOW_CHANGES=${ZENTU_RELEASE_ALLOW_CHANGES}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/MakeRelease.cmake
    COMMENT "Making the release files of ${PROJECT_VERSION} in ${ZENTU_RELEASE_DIR}"
    USES_TERMINAL VERBATIM)
# What the packages hold is built first.
add_dependencies(release convert-from-zentu convert-from-zentu-manual debian-changelog)
if(TARGET ConvertFromZentu)
    add_dependencies(release ConvertFromZentu ConvertFromZentu-manual)
endif()
