# Writes OUTPUT, a source file defining KelvaneVersion(): PROJECT_VERSION, with
# `git describe` of SOURCE_DIR in brackets when it is a git checkout.
set(version "${PROJECT_VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --tags --always --dirty
        OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND described)
        set(version "${version} (${described})")
    endif()
endif()
file(WRITE "${OUTPUT}.new" "#include \"global/version.h\"\n\nconst char *KelvaneVersion() {\n    return \"${version}\";\n}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
