# The target release: every file of a release of this version in <build>/release, made by
# MakeRelease.cmake (see RELEASING.md): the source tarball of the commit checked out, the two
# Debian packages of this build, the Windows ZIP of a cross-build beside it, and SHA256SUMS.
find_package(Git QUIET)
set(ZENTU_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
add_custom_target(release
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DOUTPUT_DIR=${ZENTU_RELEASE_DIR} -DVERSION=${PROJECT_VERSION}
            -DGIT=${GIT_EXECUTABLE} -DGENERATOR=${CMAKE_GENERATOR} -DCPACK=${CMAKE_CPACK_COMMAND}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/MakeRelease.cmake
    COMMENT "Making the release files of ${PROJECT_VERSION} in ${ZENTU_RELEASE_DIR}"
    USES_TERMINAL VERBATIM)
# What the packages hold is built first.
add_dependencies(release convert-from-zentu convert-from-zentu-manual debian-changelog)
if(TARGET ConvertFromZentu)
    add_dependencies(release ConvertFromZentu ConvertFromZentu-manual)
endif()
