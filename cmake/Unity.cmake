# Unity builds of the product libraries: each library's C++ sources are compiled in batches,
# each batch one translation unit that includes its files in turn, so that the toolkit's
# headers are parsed once a batch instead of once a file.
#
# CMake's own unity build writes absolute paths into its batch files; these batches name
# their files relative to the source root (found through the include path every library
# has), so that two checkouts in different folders compile the same text and share the
# compiler cache.
#
# A file stays a translation unit of its own when it has compile options, definitions or
# flags of its own, or when its folder marks it with SKIP_UNITY_BUILD_INCLUSION (for code
# that cannot share a unit with its neighbours). Macros that a file defines are undefined
# after it, so they never reach the next file of its batch.

set(SONAVEX_UNITY_BATCH 8 CACHE STRING "Source files per unity batch of a product library (0: no unity build)")

function(_sonavex_unity_target target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batchable "")
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${target_dir}/${source})
    endif()
    # Only files of the source tree: generated files (moc output) keep their own units.
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative MATCHES "^\\.\\./")
      continue()
    endif()
    set(own FALSE)
    foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
        HEADER_FILE_ONLY GENERATED)
      get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND batchable ${relative})
    endif()
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()
  # Files of one folder stay together: a change in a folder rebuilds that folder's batches.
  list(SORT batchable)
  set(batch_files "")
  set(index 0)
  set(in_batch 0)
  set(folder "")
  set(text "")
  foreach(relative ${batchable})
    get_filename_component(this_folder ${relative} DIRECTORY)
    if(in_batch GREATER_EQUAL SONAVEX_UNITY_BATCH OR (in_batch GREATER 0 AND NOT this_folder STREQUAL folder))
      _sonavex_unity_write(${binary_dir}/${target}_unity/batch_${index}.cpp "${text}")
      list(APPEND batch_files ${binary_dir}/${target}_unity/batch_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(in_batch 0)
      set(text "")
    endif()
    set(folder ${this_folder})
    string(APPEND text "#include \"${relative}\"\n")
    file(STRINGS ${PROJECT_SOURCE_DIR}/${relative} defines REGEX "^[ \t]*#[ \t]*define[ \t]+[A-Za-z_]")
    foreach(define ${defines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" name "${define}")
      string(APPEND text "#undef ${name}\n")
    endforeach()
    math(EXPR in_batch "${in_batch} + 1")
  endforeach()
  _sonavex_unity_write(${binary_dir}/${target}_unity/batch_${index}.cpp "${text}")
  list(APPEND batch_files ${binary_dir}/${target}_unity/batch_${index}.cpp)

  foreach(relative ${batchable})
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${relative} TARGET_DIRECTORY ${target}
      PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  target_sources(${target} PRIVATE ${batch_files})
  set_source_files_properties(${batch_files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
endfunction()

# Writes only when the text changed, so an unchanged batch is not compiled again.
function(_sonavex_unity_write path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

# Applies the unity build to every library defined below <folder>, tests and benchmarks aside
# (a test program is one file; the headers-alone check must keep one unit per header).
function(sonavex_unity_build folder)
  if(NOT SONAVEX_UNITY_BATCH OR SONAVEX_UNITY_BATCH LESS 2)
    return()
  endif()
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      _sonavex_unity_target(${target})
    endif()
  endforeach()
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    if(NOT child MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
      sonavex_unity_build(${child})
    endif()
  endforeach()
endfunction()
