# A native build with the flags of a Debian package build: those of dpkg-buildflags with
# hardening=+all (fortified C library calls among them), as debhelper hands them to cmake, its
# CPPFLAGS after the compiler flags. The preset "debian" builds and runs the tests so, with
# warnings as errors, so that a warning only these flags raise fails there first:
#
#   cmake -S . -B build/debian -DCMAKE_TOOLCHAIN_FILE=cmake/debian-build-flags.cmake
#
# dpkg-buildflags is in Debian's dpkg-dev.
find_program(ZENTU_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

# zentu_debian_flags(NAME VARIABLE): VARIABLE is dpkg-buildflags' NAME.
function(zentu_debian_flags name variable)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${ZENTU_DPKG_BUILDFLAGS} --get ${name}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    set(${variable} "${flags}" PARENT_SCOPE)
endfunction()

zentu_debian_flags(CXXFLAGS cxx_flags)
zentu_debian_flags(CPPFLAGS cpp_flags)
zentu_debian_flags(LDFLAGS linker_flags)
set(CMAKE_CXX_FLAGS_INIT "${cxx_flags} ${cpp_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${linker_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${linker_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${linker_flags}")
