include(GenerateExportHeader)

# Warnings for every target of ours, linked through an interface target.
add_library(kelvora_warnings INTERFACE)
target_compile_options(kelvora_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough
  $<$<BOOL:${KELVORA_WERROR}>:-Werror>)

# Linking the many test programs is a large share of a build: mold where the
# system has it (scripts/deps.sh installs it), else lld, else the default.
if(NOT MSVC)
  include(CheckLinkerFlag)
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} KELVORA_LINKER_${linker})
    if(KELVORA_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

if(KELVORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A module loaded at run time (base/FeatureModule.h): lib/kelvora beside
# the program's folder, in the build as installed.
function(kelvora_feature_module target)
  set_target_properties(${target} PROPERTIES PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/kelvora)
endfunction()

# kelvora_add_test(NAME name SOURCES ... LIBS ...)
# One QtTest executable, run offscreen by CTest.
function(kelvora_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT KELVORA_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test kelvora_warnings kv_endoftest ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "KELVORA_LANG=zh_CN;QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/cmake/offscreen.json;QT_LOGGING_RULES=qt.qpa.*=false;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp;${T_ENV}")
endfunction()

# Precompiled headers: Qt's and the standard library's, parsed once into one
# target's header and reused by every library and program of ours. The
# compiler takes a precompiled header only where the flags and macros it was
# made with match, so each user gets the same -pthread and the header is made
# with no module macros (Qt's own headers test none of them). The shared
# libraries built with hidden symbols keep their own flags and go without.
option(KELVORA_PCH "Share one precompiled header of Qt and the standard library" ON)

function(kelvora_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kelvora_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every target exists, from the top-level list.
function(kelvora_share_precompiled_headers)
  if(NOT KELVORA_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/kv_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only makes the shared precompiled header.\n")
  endif()
  add_library(kv_pch OBJECT ${source})
  set_target_properties(kv_pch PROPERTIES AUTOMOC OFF)
  target_link_libraries(kv_pch PRIVATE Qt6::Core kelvora_warnings)
  foreach(module Gui Widgets)
    target_include_directories(kv_pch SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_compile_options(kv_pch PRIVATE -pthread)
  target_precompile_headers(kv_pch PRIVATE
    <QtCore> <QtGui> <QtWidgets>
    <algorithm> <array> <functional> <map> <memory> <optional> <utility> <vector>)

  kelvora_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(libs ${target} LINK_LIBRARIES)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
       OR target STREQUAL "kv_pch" OR NOT "kelvora_warnings" IN_LIST libs OR visibility)
      continue()
    endif()
    # Every user of Qt links its core: the same macros as the header's.
    list(FILTER libs INCLUDE REGEX "^(Qt6::|kv_|cardex$|shapekit$|snapwell$)")
    if(NOT libs)
      continue()
    endif()
    target_compile_options(${target} PRIVATE -pthread)
    target_precompile_headers(${target} REUSE_FROM kv_pch)
    # A source compiled with options of its own (an optimised one in a debug
    # build) would not match the header: it parses its headers itself.
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
      if(options)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
    # A program's classes are moc'ed into its own sources, which leaves its
    # collected moc file empty: loading the header would be all its cost.
    get_target_property(automoc ${target} AUTOMOC)
    if(type STREQUAL "EXECUTABLE" AND automoc)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
