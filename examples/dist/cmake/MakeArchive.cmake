# Packs every file of the directory STAGE, by its bare name, into the new LZH archive ARCHIVE
# with JLHA (Debian's jlha-utils).
file(GLOB _files RELATIVE ${STAGE} ${STAGE}/*)
list(SORT _files)
file(REMOVE ${ARCHIVE})
execute_process(COMMAND ${JLHA} a ${ARCHIVE} ${_files}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE _result OUTPUT_QUIET ERROR_VARIABLE _err)
if(NOT _result EQUAL 0 OR NOT EXISTS ${ARCHIVE})
  message(FATAL_ERROR "Could not make ${ARCHIVE}: ${_err}")
endif()
