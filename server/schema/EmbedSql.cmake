# Writes a C++ source that holds SQL files as byte arrays, one std::string_view each.
#   cmake -DOUTPUT=<file.cpp> -DNAMESPACE=<ns> -DENTRIES="<name>=<file>;..." -P EmbedSql.cmake
# Bytes, not raw string literals: any text (and any length) embeds unchanged.

set(body "// Generated from the .sql files of server/schema; do not edit.\n")
string(APPEND body "#include <string_view>\n\nnamespace ${NAMESPACE} {\n")
foreach(entry IN LISTS ENTRIES)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} name)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${entry}" ${from} -1 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REPEAT "'\\\\x[0-9a-f][0-9a-f]'," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(APPEND body "\nnamespace {\nconst char ${name}Bytes[] = {\n    ${bytes}'\\0'};\n}\n")
  string(APPEND body "extern const std::string_view ${name}(${name}Bytes, ${size});\n")
endforeach()
string(APPEND body "\n}  // namespace ${NAMESPACE}\n")

# Rewrite only on change, so that dependents are not rebuilt needlessly.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL body)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${body}")
