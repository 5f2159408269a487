# Shared helpers for the project's CMake files.

# The tests link some ninety programs against the same libraries; GNU ld spends most of a test
# build's link time reading them, mold or lld a fraction of it. The first one installed is used.
option(KELMORA_FAST_LINKER "Link with mold or lld where the compiler can use one" ON)
if(KELMORA_FAST_LINKER AND NOT MSVC)
  include(CheckLinkerFlag)
  foreach(ld mold lld)
    check_linker_flag(CXX -fuse-ld=${ld} KELMORA_LINKER_${ld})
    if(KELMORA_LINKER_${ld})
      add_link_options(-fuse-ld=${ld})
      break()
    endif()
  endforeach()
endif()

# kelmora_empty_source(<var> <name>): an empty generated .cpp in the current build folder, for a
# target that must have one source.
function(kelmora_empty_source var name)
  set(path ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${path})
    file(WRITE ${path} "// generated\n")
  endif()
  set(${var} ${path} PARENT_SCOPE)
endfunction()

# kelmora_pch_target(<name> <header>): a target that only precompiles <header> for others to reuse.
function(kelmora_pch_target name header)
  kelmora_empty_source(stub ${name})
  add_library(${name} OBJECT ${stub})
  target_precompile_headers(${name} PRIVATE ${header})
  target_compile_options(${name} PRIVATE ${KELMORA_WARNINGS} $<$<NOT:$<CXX_COMPILER_ID:MSVC>>:-fPIC>)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# Most of a translation unit's time goes on parsing Qt's and the standard library's headers, so
# every target reuses one of two precompiled sets: the common one, and the one with the widgets.
option(KELMORA_PCH "Precompile the headers every target includes" ON)
if(KELMORA_PCH)
  foreach(set core ui)
    kelmora_pch_target(kelmora_pch_${set} ${PROJECT_SOURCE_DIR}/cmake/pch/${set}.h)
  endforeach()
  # GCC uses a precompiled header only where every macro it was built with is defined alike, so
  # the sets take the modules' include paths without their QT_<module>_LIB macros (no Qt header
  # outside QtTest reads those), and each target keeps its own.
  foreach(set core ui)
    set(modules Qt6::Core Qt6::Gui Qt6::Concurrent)
    if(set STREQUAL ui)
      list(APPEND modules Qt6::Widgets)
    endif()
    foreach(m ${modules})
      target_include_directories(kelmora_pch_${set} SYSTEM PRIVATE $<TARGET_PROPERTY:${m},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_include_directories(kelmora_pch_${set} SYSTEM PRIVATE $<TARGET_PROPERTY:nlohmann_json::nlohmann_json,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(kelmora_pch_${set} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
  endforeach()
endif()

# kelmora_use_pch(<target> <core|ui>)
function(kelmora_use_pch target set)
  if(KELMORA_PCH)
    target_precompile_headers(${target} REUSE_FROM kelmora_pch_${set})
  endif()
endfunction()

# The widget set for targets that link the widgets (directly or through the map or the screens).
function(kelmora_pch_set_for out)
  set(set core)
  foreach(lib ${ARGN})
    if(lib MATCHES "^(Qt6::Widgets|kelmora_map|kelmora_ui|kelmora_app)$")
      set(set ui)
    endif()
  endforeach()
  set(${out} ${set} PARENT_SCOPE)
endfunction()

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
  kelmora_empty_source(anchor ${name}_anchor)
  add_library(${name} STATIC ${sources} ${ARG_EXTRA_SOURCES} ${anchor})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${KELMORA_WARNINGS})
  kelmora_pch_set_for(set ${ARG_LIBS})
  kelmora_use_pch(${name} ${set})
endfunction()

# kelmora_test_pch_sets(): the two sets again with QtTest on top, for the tests. Called where the
# tests are defined: Qt gives every test QT_TESTCASE_BUILDDIR/SOURCEDIR from its folder, and GCC
# takes a precompiled header only where those read alike, so the sets and every test share one.
function(kelmora_test_pch_sets)
  if(NOT KELMORA_PCH)
    return()
  endif()
  foreach(set core ui)
    kelmora_pch_target(kelmora_pch_test_${set} ${PROJECT_SOURCE_DIR}/cmake/pch/test_${set}.h)
    # The macros every test of the set has, and no more: Core, Gui, Network and Test come
    # with the test support library.
    set(modules Qt6::Core Qt6::Gui Qt6::Network Qt6::Test)
    if(set STREQUAL ui)
      list(APPEND modules Qt6::Widgets)
    endif()
    target_link_libraries(kelmora_pch_test_${set} PRIVATE ${modules} nlohmann_json::nlohmann_json)
    target_compile_options(kelmora_pch_test_${set} PRIVATE $<$<CONFIG:Release>:-O1>)
  endforeach()
endfunction()

# kelmora_tests(DIR <folder> LIBS <deps...>): one test executable per test_*.cpp in <folder>.
# The CTest label comes from the file name: *_ui.cpp -> ui, *_e2e.cpp -> e2e, otherwise unit.
# All tests are defined in tests/CMakeLists.txt, so that they share the precompiled sets.
function(kelmora_tests)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/test_*.cpp)
  kelmora_pch_set_for(set ${ARG_LIBS})
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE kelmora_test_support Qt6::Test ${ARG_LIBS})
    # Test code needs no more than -O1; the libraries it tests keep the build type's level.
    target_compile_options(${name} PRIVATE ${KELMORA_WARNINGS} $<$<CONFIG:Release>:-O1>)
    kelmora_use_pch(${name} test_${set})
    # A test includes its own moc output, so this file is all but empty: loading the
    # precompiled set would cost more than it saves.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    # Until CTest has timed a run, it starts the tests by cost: the long ones (the program's
    # own walk, then the windows) first, so the short ones fill the end of a parallel run.
    set(label unit)
    set(cost 1)
    if(name MATCHES "_ui$")
      set(label ui)
      set(cost 2)
    elseif(name MATCHES "_e2e$")
      set(label e2e)
      set(cost 3)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      LABELS ${label}
      COST ${cost}
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELMORA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;KELMORA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-artifacts")
  endforeach()
endfunction()
