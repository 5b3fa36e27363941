# One interface target carries the language level, warnings and Qt definitions for every target.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_library(vidorka_common INTERFACE)
target_compile_features(vidorka_common INTERFACE cxx_std_20)
target_compile_options(vidorka_common INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)
if(VIDORKA_WERROR)
  target_compile_options(vidorka_common INTERFACE -Werror)
endif()
target_compile_definitions(vidorka_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)
target_include_directories(vidorka_common INTERFACE ${PROJECT_SOURCE_DIR}/src)

# Address and undefined-behaviour checks for the logic and its tests (CI's second build).
if(VIDORKA_SANITIZE)
  target_compile_options(vidorka_common INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1)
  target_link_options(vidorka_common INTERFACE -fsanitize=address,undefined)
endif()
