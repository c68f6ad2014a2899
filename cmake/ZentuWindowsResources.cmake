# zentu_add_windows_resources(TARGET DESCRIPTION)
# Gives a Windows program the tool's icon (MAINICON), its manifest (common controls 6, DPI
# awareness) and a version resource. The resource compiler mangles quoted definitions that hold
# blanks, so the program's texts reach packaging/windows/Application.rc in a generated header;
# the manifest gets the version in the build folder too, where the resource compiler finds it.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/ConvertFromZentu.manifest.in
               ${CMAKE_BINARY_DIR}/windows-resources/ConvertFromZentu.manifest @ONLY)

# The copyright notice of LICENSE, which both programs carry as their LegalCopyright, and its
# holder, their CompanyName.
zentu_read_copyright(${PROJECT_SOURCE_DIR}/LICENSE ZENTU_LEGAL_COPYRIGHT _
                     ZENTU_COPYRIGHT_HOLDER)

function(zentu_add_windows_resources target description)
    set(resources ${PROJECT_SOURCE_DIR}/packaging/windows)
    set(generated ${CMAKE_BINARY_DIR}/windows-resources/${target})
    file(GENERATE OUTPUT ${generated}/ApplicationVersion.h CONTENT
"#define ZENTU_FILE_DESCRIPTION \"${description}\"
#define ZENTU_ORIGINAL_FILENAME \"$<TARGET_FILE_NAME:${target}>\"
#define ZENTU_VERSION_TEXT \"${PROJECT_VERSION}\"
#define ZENTU_LEGAL_COPYRIGHT \"${ZENTU_LEGAL_COPYRIGHT}\"
#define ZENTU_COMPANY_NAME \"${ZENTU_COPYRIGHT_HOLDER}\"
#define ZENTU_VERSION_MAJOR ${PROJECT_VERSION_MAJOR}
#define ZENTU_VERSION_MINOR ${PROJECT_VERSION_MINOR}
#define ZENTU_VERSION_PATCH ${PROJECT_VERSION_PATCH}
")
    target_sources(${target} PRIVATE ${resources}/Application.rc)
    target_include_directories(${target} PRIVATE ${generated} ${CMAKE_BINARY_DIR}/windows-resources)
    set_property(SOURCE ${resources}/Application.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${resources}/ConvertFromZentu.ico
                 ${CMAKE_BINARY_DIR}/windows-resources/ConvertFromZentu.manifest)
endfunction()
