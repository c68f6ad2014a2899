# The flags every build of the tool gets: reproducible output everywhere; on Windows ASLR, DEP
# and the stack protector; elsewhere, in release builds (which distributions ship), the hardening
# of Debian's dpkg-buildflags with hardening=+all. The sanitizer and fuzz builds are not release
# builds and keep only their own flags.

# Two builds of one commit in two folders make the same files: the folders are mapped out of
# file names the compiler writes (assertions, debug information), and a Windows program carries
# no link time stamp.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                        -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
if(MINGW)
    add_link_options(LINKER:--no-insert-timestamp)
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

set(zentu_release "$<CONFIG:Release>")
if(MINGW)
    # Windows' own ASLR (high entropy, 64-bit) and DEP, and a stack protector that the static
    # run time carries, so no DLL comes with it. Every Windows build has them: none sanitizes.
    add_link_options(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
    add_compile_options(-fstack-protector-strong)
    add_link_options(-fstack-protector-strong)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
    # A compiler that fortifies by default is told the level once. -fcf-protection, which
    # dpkg-buildflags passes too, marks the code for IBT and SHSTK, but the linker gives a
    # program the property only when every object in it has it, and Debian 12's C start-up files
    # (crti.o) have none: the programs carry no IBT/SHSTK property and claim no control-flow
    # protection.
    add_compile_options("$<${zentu_release}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
                        "$<${zentu_release}:-fstack-protector-strong;-fstack-clash-protection>"
                        "$<${zentu_release}:-fcf-protection;-Wformat;-Werror=format-security>"
                        "$<${zentu_release}:-Wdate-time>")
    add_link_options("$<${zentu_release}:LINKER:-z,relro;LINKER:-z,now>")
endif()
