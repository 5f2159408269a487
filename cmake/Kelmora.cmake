# Shared helpers for the project's CMake files.

# kelmora_library(<name> <dir> LIBS <deps...>): one static library from every .cpp/.h in <dir>
# (recursively through the sub-folders listed in SUBDIRS), so adding a file needs no CMake edit.
function(kelmora_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;LIBS;EXTRA_SOURCES" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  # An anchor keeps a library valid while its folder holds only headers.
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}_anchor.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// generated\n")
  endif()
  add_library(${name} STATIC ${sources} ${ARG_EXTRA_SOURCES} ${anchor})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# kelmora_tests(LIBS <deps...>): one test executable per test_*.cpp in this folder.
# The CTest label comes from the file name: *_ui.cpp -> ui, *_e2e.cpp -> e2e, otherwise unit.
function(kelmora_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE kelmora_test_support Qt6::Test ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    set(label unit)
    if(name MATCHES "_ui$")
      set(label ui)
    elseif(name MATCHES "_e2e$")
      set(label e2e)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      LABELS ${label}
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELMORA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;KELMORA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-artifacts")
  endforeach()
endfunction()
