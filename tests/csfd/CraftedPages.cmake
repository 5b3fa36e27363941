# ČSFD pages for the tests and the benchmark: the crafted pages (a library) and the folder of pages
# saved from the real site. Included by tests/ and by bench/, whichever comes first defines them, so
# the benchmark builds also without the tests.
include_guard(GLOBAL)

get_filename_component(vidorka_csfd_real_pages_default "${PROJECT_SOURCE_DIR}/../shared/fixtures/csfd-real"
  ABSOLUTE)
set(VIDORKA_CSFD_REAL_PAGES "${vidorka_csfd_real_pages_default}" CACHE PATH
  "Folder of ČSFD pages saved from the real site (tests that read them skip when it is missing)")
if(NOT IS_DIRECTORY "${VIDORKA_CSFD_REAL_PAGES}")
  message(STATUS "Real ČSFD pages not found in ${VIDORKA_CSFD_REAL_PAGES}: "
    "the tests that read them skip, csfd_page_bench uses crafted pages")
endif()

add_library(vidorka_crafted_pages STATIC ${CMAKE_CURRENT_LIST_DIR}/CraftedPages.cpp)
target_link_libraries(vidorka_crafted_pages PUBLIC vidorka_common Qt6::Core)
target_include_directories(vidorka_crafted_pages PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# RealPages.h and the benchmark find the real pages through this.
target_compile_definitions(vidorka_crafted_pages PUBLIC VIDORKA_CSFD_REAL_PAGES="${VIDORKA_CSFD_REAL_PAGES}")
