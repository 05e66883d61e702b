# Helpers shared by every folder's build file.

# One precompiled header for all targets: compiled once, reused everywhere.
function(sonavex_make_pch)
  add_library(sonavex_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(sonavex_pch PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Xml)
  # Named from the include path, not by its absolute path: the generated header then reads
  # the same in every checkout, and so does everything the compiler cache hashes.
  target_include_directories(sonavex_pch PUBLIC ${PROJECT_SOURCE_DIR})
  target_precompile_headers(sonavex_pch PRIVATE "<cmake/pch.h>")
  # The test programs' own: the same, and the test library with the toolkit's core module that it
  # brings, which every test includes whole and otherwise parses again in each program. The test
  # library's header depends on whether the network module is in use: every test has it, so that
  # one header serves them all.
  add_library(sonavex_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(sonavex_test_pch PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Xml Qt5::Network Qt5::Test)
  target_include_directories(sonavex_test_pch PUBLIC ${PROJECT_SOURCE_DIR})
  target_precompile_headers(sonavex_test_pch PRIVATE "<cmake/pch.h>" "<QtTest>")
  target_compile_options(sonavex_test_pch PRIVATE ${SONAVEX_TEST_OPT})
endfunction()

# Test programs are compiled with less optimisation than the product they link: code generation
# is about half of a test object's compile time, and the code under test keeps its own level.
# The test precompiled header must be built at the same level, or the compiler ignores it.
set(SONAVEX_TEST_OPT "$<$<CONFIG:Release>:-O1>")

function(sonavex_use_pch target)
  target_precompile_headers(${target} REUSE_FROM sonavex_pch)
endfunction()

# sonavex_library(<name> [SHARED] [DEPS <targets...>])
# A library of every source below the calling folder (subfolders included), static
# unless SHARED: a shared one lands in the bundle's Frameworks/.
function(sonavex_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # A folder whose classes are still to come still gives a target others can link.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Xml ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  sonavex_use_pch(${name})
endfunction()

# sonavex_test(<name> SOURCES <files...> LIBS <targets...> [ENV <k=v...>] [TIMEOUT s])
# A QtTest program run by CTest, widgets on the offscreen platform.
function(sonavex_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt5::Test Qt5::Network ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_precompile_headers(${name} REUSE_FROM sonavex_test_pch)
  target_compile_options(${name} PRIVATE ${SONAVEX_TEST_OPT})
  sonavex_test_moc(${name} ${ARG_SOURCES})
  add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/run-test.sh $<TARGET_FILE:${name}>)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  sonavex_test_home(${name} home)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SONAVEX_BUNDLE_DIR=${SONAVEX_BUNDLE_DIR};SONAVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};${home};${SONAVEX_SANITIZER_TEST_ENV};${ARG_ENV}")
  cmake_language(DEFER GET_CALL_IDS deferred)
  if(NOT sonavex_private_network IN_LIST deferred)
    cmake_language(DEFER ID sonavex_private_network CALL sonavex_private_network_tests)
  endif()
endfunction()

# The calling folder's tests that take turns at the capture channel's fixed ports (RESOURCE_LOCK
# capture_channel_ports) each run in a network of their own where the system allows it (see
# cmake/run-test.sh). Called once the folder's build file has been read, so that every entry and
# every lock set after its test was added counts.
function(sonavex_private_network_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} RESOURCE_LOCK locks)
    if(locks AND "capture_channel_ports" IN_LIST locks)
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT SONAVEX_TEST_PRIVATE_NETWORK=1)
    endif()
  endforeach()
endfunction()

# sonavex_test_part(<test> <part> CASES <function or function:data tag...>)
# Runs those cases of <test> as an entry of its own, <test>_<part>, and <test>'s own entry runs
# every other case: a program's long cases then run side by side, and no case is left out when
# cases are added later. Call it in the folder that added <test>.
function(sonavex_test_part name part)
  cmake_parse_arguments(ARG "" "" "CASES" ${ARGN})
  set(entry ${name}_${part})
  add_test(NAME ${entry} COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/run-test.sh $<TARGET_FILE:${name}> ${ARG_CASES})
  foreach(property TIMEOUT SKIP_RETURN_CODE RESOURCE_LOCK)
    get_test_property(${name} ${property} value)
    if(value)
      set_tests_properties(${entry} PROPERTIES ${property} "${value}")
    endif()
  endforeach()
  get_test_property(${name} ENVIRONMENT env)
  list(FILTER env EXCLUDE REGEX "^(HOME|XDG_[A-Z_]+|SONAVEX_TEST_LEAVE_OUT)=")
  sonavex_test_home(${entry} home)
  set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${env};${home}")
  # The cases every part takes, "|" apart (data tags hold spaces and commas).
  get_property(leave GLOBAL PROPERTY sonavex_leave_out_${name})
  list(APPEND leave ${ARG_CASES})
  set_property(GLOBAL PROPERTY sonavex_leave_out_${name} "${leave}")
  string(REPLACE ";" "|" leave "${leave}")
  get_test_property(${name} ENVIRONMENT env)
  list(FILTER env EXCLUDE REGEX "^SONAVEX_TEST_LEAVE_OUT=")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};SONAVEX_TEST_LEAVE_OUT=${leave}")
endfunction()

# sonavex_test_moc(<target> <sources...>)
# A test source includes its own moc output; it is made from that source with the project's
# include folders only. The automatic moc step would read all of the toolkit's headers again
# for each of hundreds of test programs (seconds each) and compile an empty collection file
# beside it. Our own headers must stay in view: the meta types they declare change the output.
set(SONAVEX_MOC_PREDEFS ${CMAKE_BINARY_DIR}/moc_predefs.h)
# Rewritten only when it changes: every test's moc step depends on it.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dM -E -x c++ /dev/null
  OUTPUT_FILE ${SONAVEX_MOC_PREDEFS}.new RESULT_VARIABLE predefs_status)
if(predefs_status)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} did not list its predefined macros")
endif()
file(COPY_FILE ${SONAVEX_MOC_PREDEFS}.new ${SONAVEX_MOC_PREDEFS} ONLY_IF_DIFFERENT)
file(REMOVE ${SONAVEX_MOC_PREDEFS}.new)
function(sonavex_test_moc target)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  # Where the automatic step put it: compile lines stay as they were, and so do cache entries.
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
  string(REGEX REPLACE "([.+*?^$()|])" "\\\\\\1" src_re "${PROJECT_SOURCE_DIR}")
  string(REGEX REPLACE "([.+*?^$()|])" "\\\\\\1" bin_re "${PROJECT_BINARY_DIR}")
  # Not the output's own folder: moc would read the previous output and depend on itself.
  set(incs "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(incs "$<REMOVE_DUPLICATES:$<FILTER:$<FILTER:${incs},INCLUDE,^(${src_re}|${bin_re})(/|$)>,EXCLUDE,_autogen/include$>>")
  set(defs "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  foreach(src IN LISTS ARGN)
    get_filename_component(base ${src} NAME_WE)
    get_filename_component(abs ${src} ABSOLUTE)
    file(STRINGS ${abs} includes_moc REGEX "^#include \"${base}\\.moc\"")
    if(NOT includes_moc)
      continue()
    endif()
    add_custom_command(OUTPUT ${dir}/${base}.moc
      COMMAND Qt5::moc "$<$<BOOL:${incs}>:-I$<JOIN:${incs},;-I>>"
              "$<$<BOOL:${defs}>:-D$<JOIN:${defs},;-D>>" --include ${SONAVEX_MOC_PREDEFS}
              --output-dep-file --dep-file-path ${dir}/${base}.moc.d -o ${dir}/${base}.moc ${abs}
      DEPENDS ${abs} Qt5::moc
      DEPFILE ${dir}/${base}.moc.d
      COMMENT "Moc ${base}.moc"
      COMMAND_EXPAND_LISTS VERBATIM)
    set_source_files_properties(${dir}/${base}.moc PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${dir}/${base}.moc)
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${dir})
endfunction()

# sonavex_virtual_display(<out> <test>)
# Sets <out> to the command that runs a program on a virtual X server of its own (reported
# skipped when no server could start there), or to nothing without xvfb-run. Each test looks for
# a free display from a number of its own, so that tests run one after another never take turns
# on one display while its last server is going down.
# What the server says goes to tests/xvfb/<test>.log of the build. The server does not reset
# when its last client goes (as when a test kills the program): the next start finds it as it
# was, not rebuilding its keyboard map and extensions.
function(sonavex_virtual_display out test)
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  get_property(display GLOBAL PROPERTY SONAVEX_NEXT_DISPLAY)
  if(NOT display)
    set(display 100)
  endif()
  math(EXPR next "${display} + 1")
  set_property(GLOBAL PROPERTY SONAVEX_NEXT_DISPLAY ${next})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tests/xvfb)
  set(${out} ${XVFB_RUN} -a -n ${display} -e ${CMAKE_BINARY_DIR}/tests/xvfb/${test}.log
      -s "-screen 0 1280x1024x24 -noreset" sh ${PROJECT_SOURCE_DIR}/cmake/on-display.sh PARENT_SCOPE)
endfunction()

# sonavex_x_twin(<test> [FUNCTIONS <test functions...>])
# Runs the named functions of a test program (all without FUNCTIONS) again as <test>_x on a
# virtual X server, where its screenshots are kept in tests/shots of the build. Without xvfb-run
# there is no twin.
function(sonavex_x_twin name)
  cmake_parse_arguments(ARG "" "" "FUNCTIONS" ${ARGN})
  sonavex_virtual_display(xvfb ${name}_x)
  if(NOT xvfb)
    return()
  endif()
  add_test(NAME ${name}_x
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/run-test.sh ${xvfb} $<TARGET_FILE:${name}> ${ARG_FUNCTIONS})
  sonavex_test_home(${name}_x home)
  set(sanitizer_env "")
  if(SONAVEX_SANITIZE)
    # The sanitizers' full-stack unwinder deadlocks in code the GL driver compiles at run time:
    # the driver that interprets instead keeps leak stacks whole, so suppressions can match.
    set(sanitizer_env "${SONAVEX_SANITIZER_TEST_ENV};GALLIUM_DRIVER=softpipe")
  endif()
  set_tests_properties(${name}_x PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;SONAVEX_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/tests/shots;SONAVEX_BUNDLE_DIR=${SONAVEX_BUNDLE_DIR};SONAVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};${home};${sanitizer_env}")
endfunction()

# Each test gets a home of its own, so tests running side by side (or in two
# checkouts at once) never share settings files, logs or caches.
function(sonavex_test_home name out)
  set(dir ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${dir})
  set(${out} "HOME=${dir};XDG_CONFIG_HOME=${dir}/.config;XDG_CACHE_HOME=${dir}/.cache;XDG_DATA_HOME=${dir}/.local/share" PARENT_SCOPE)
endfunction()

# Adds every direct subfolder of the calling folder that has a build file.
function(sonavex_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# sonavex_library_file_name(<target> <macro> <library> [HINTS <folders...>])
# Defines <macro> in <target> as the file name that the loader knows lib<library> by (its SONAME).
function(sonavex_library_file_name target macro library)
  cmake_parse_arguments(ARG "" "" "HINTS" ${ARGN})
  find_library(path_${library} NAMES ${library} HINTS ${ARG_HINTS} NO_CACHE)
  get_filename_component(real "${path_${library}}" REALPATH)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${real} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(failed OR NOT found)
    message(FATAL_ERROR "No library file name found for ${library} (${real})")
  endif()
  target_compile_definitions(${target} PRIVATE ${macro}="${CMAKE_MATCH_1}")
endfunction()
