# Run at build time: writes the header that carries the application's version, the project's version from
# CMake plus the short commit id when the sources are a git checkout. The header is only rewritten when the
# text changes, so a build without a new commit recompiles nothing.
execute_process(
  COMMAND git -C "${SOURCE_DIR}" rev-parse --short=7 HEAD
  OUTPUT_VARIABLE commit
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE status)
set(version "${PROJECT_VERSION}")
if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
  set(version "${version}+${commit}")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated at build time; do not edit.\n#define TG_APPLICATION_VERSION \"${version}\"\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
