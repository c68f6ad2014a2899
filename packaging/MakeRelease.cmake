# Makes the files of a release in OUTPUT_DIR, and nothing else there:
#
#   convert-from-zentu-VERSION.tar.gz       the source of the commit checked out (git archive),
#                                           in the folder convert-from-zentu-VERSION/
#   convert-from-zentu_VERSION_ARCH.deb     the Debian packages of the build in BUILD_DIR
#   convert-from-zentu-qt_VERSION_ARCH.deb
#   ConvertFromZentu-VERSION-windows.zip    the Windows programs, cross-built beside BUILD_DIR
#   SHA256SUMS                              the SHA-256 of each, as sha256sum -c reads them
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DOUTPUT_DIR=... -DVERSION=... -DGIT=...
#         -DGENERATOR=... -DCPACK=... [-DALLOW_CHANGES=ON] -P packaging/MakeRelease.cmake
#
# A checkout with changes stops it before anything is made; with ALLOW_CHANGES it makes the files
# in OUTPUT_DIR-modified instead, so that they are not taken for a release. A source that is no
# git checkout (the source tarball unpacked) makes the packages and the ZIP only, which are those
# of the release that the tarball came from: the release's SHA256SUMS checks them.
cmake_policy(VERSION 3.25)
foreach(variable SOURCE_DIR BUILD_DIR OUTPUT_DIR VERSION GENERATOR CPACK)
    if(NOT ${variable})
        message(FATAL_ERROR "MakeRelease.cmake needs -D${variable}=...")
    endif()
endforeach()
set(checkout OFF)
if(EXISTS ${SOURCE_DIR}/.git)
    if(NOT GIT)
        message(FATAL_ERROR "${SOURCE_DIR} is a git checkout, but git is missing")
    endif()
    set(checkout ON)
endif()

# run(COMMAND...): runs the command, stopping at its failure.
function(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(changed OFF)
if(checkout)
    include(${CMAKE_CURRENT_LIST_DIR}/RefuseChangedCheckout.cmake)
    zentu_refuse_changed_checkout(${SOURCE_DIR} ${GIT} "${ALLOW_CHANGES}" changed)
endif()
if(changed)
    set(OUTPUT_DIR ${OUTPUT_DIR}-modified)
endif()
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
set(work ${BUILD_DIR}/release-build)

# The source: what is committed, never the build tree.
if(checkout)
    set(tarball convert-from-zentu-${VERSION}.tar.gz)
    run(${GIT} -C ${SOURCE_DIR} archive --format=tar.gz --prefix=convert-from-zentu-${VERSION}/
        -o ${OUTPUT_DIR}/${tarball} HEAD)
else()
    message(STATUS "${SOURCE_DIR} is no git checkout: making the packages and the ZIP only")
endif()

# The Debian packages of this build.
file(REMOVE_RECURSE ${work}/deb)
run(${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -B ${work}/deb)
file(GLOB debs ${work}/deb/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 2)
    message(FATAL_ERROR "cpack made ${count} Debian packages, not the companion's and the "
                        "window's (is the window built, ZENTU_BUILD_GUI?): ${debs}")
endif()
file(COPY ${debs} DESTINATION ${OUTPUT_DIR})

# The Windows ZIP, from a cross-build of the same source with what the ZIP needs only.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${work}/windows -G ${GENERATOR}
    -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
    -DZENTU_BUILD_TESTS=OFF -DZENTU_BUILD_BENCH=OFF -DZENTU_TEST_PACKAGE=OFF)
run(${CMAKE_COMMAND} --build ${work}/windows)
file(REMOVE_RECURSE ${work}/zip)
run(${CPACK} --config ${work}/windows/CPackConfig.cmake -B ${work}/zip)
file(GLOB zips ${work}/zip/*.zip)
file(COPY ${zips} DESTINATION ${OUTPUT_DIR})

# The checksums, in the C locale's order of the names, of the files made so far: not of
# SHA256SUMS itself, nor of the signature SHA256SUMS.asc that the release manager puts beside it.
file(GLOB files RELATIVE ${OUTPUT_DIR} ${OUTPUT_DIR}/*)
list(SORT files)
set(sums "")
foreach(name IN LISTS files)
    file(SHA256 ${OUTPUT_DIR}/${name} hash)
    string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${OUTPUT_DIR}/SHA256SUMS "${sums}")
if(changed)
    message(STATUS "The files of ${VERSION} with changes that are not committed are in "
                   "${OUTPUT_DIR}; they are no release, do not publish them:\n${sums}")
elseif(NOT checkout)
    message(STATUS "The packages and the ZIP of ${VERSION} are in ${OUTPUT_DIR}; check them "
                   "against the SHA256SUMS published with the release:\n"
                   "  cd ${OUTPUT_DIR} && sha256sum -c --ignore-missing PUBLISHED/SHA256SUMS\n"
                   "${sums}")
else()
    message(STATUS "The release files of ${VERSION} are in ${OUTPUT_DIR}:\n${sums}\n"
                   "Sign the sums, and check the signature and the sums (RELEASING.md):\n"
                   "  cd ${OUTPUT_DIR} && gpg --armor --detach-sign SHA256SUMS &&\n"
                   "  gpg --verify SHA256SUMS.asc SHA256SUMS && sha256sum -c SHA256SUMS\n")
endif()
