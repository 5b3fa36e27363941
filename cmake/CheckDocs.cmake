# Renders docs/cli.md from the help table and compares it with the committed file.
execute_process(COMMAND ${DOCGEN} ${RENDERED} markdown RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "vidorka-docgen failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${RENDERED} ${DOC} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "docs/cli.md differs from the help table; run: vidorka-docgen docs/cli.md markdown")
endif()
