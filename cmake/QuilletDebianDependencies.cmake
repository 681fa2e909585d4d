# What the Debian package depends on beyond what dpkg-shlibdeps reads from its binaries.

# The Debian package holding the file `path`.
function(quillet_owner_package out path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing: install the package that holds it")
  endif()
  file(REAL_PATH ${path} real)
  execute_process(COMMAND dpkg-query --search ${real} OUTPUT_VARIABLE owner
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE ":.*" "" package "${owner}")
  set(${out} ${package} PARENT_SCOPE)
endfunction()

# What a program linked against the library `soname` ("libzip.so.4") would depend on, read from
# the shlibs file of the package holding it: "libzip4 (>= 1.7.3)". Empty, with a warning, when
# this system has no such library.
function(quillet_library_dependency out soname)
  set(${out} "" PARENT_SCOPE)
  execute_process(COMMAND ldconfig -p OUTPUT_VARIABLE cache COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern ${soname})
  string(REGEX MATCH "\t${pattern} \\([^)]*\\) => ([^\n]+)" found "${cache}")
  set(path ${CMAKE_MATCH_1})
  if(NOT path)
    message(WARNING "Quillet opens ${soname}, which this system does not have")
    return()
  endif()
  quillet_owner_package(package ${path})
  execute_process(COMMAND dpkg-query --control-show ${package} shlibs OUTPUT_VARIABLE shlibs
                  COMMAND_ERROR_IS_FATAL ANY)
  # shlibs lines read "<name> <version> <dependency>": "libzip 4 libzip4 (>= 1.7.3)".
  string(REGEX MATCH "^(.*)\\.so\\.(.*)$" parts ${soname})
  set(name ${CMAKE_MATCH_1})
  set(version ${CMAKE_MATCH_2})
  string(REGEX REPLACE "([.+])" "\\\\\\1" name ${name})
  string(REGEX REPLACE "([.+])" "\\\\\\1" version ${version})
  string(REGEX MATCH "(^|\n)${name} ${version} ([^\n]+)" line "${shlibs}")
  if(NOT line)
    message(FATAL_ERROR "The shlibs of ${package} name no ${soname}")
  endif()
  set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

# The dependencies on the libraries that `program` opens by name when it first needs them
# (dlopen): the sonames written in it that it does not list as needed.
function(quillet_opened_dependencies out program)
  execute_process(COMMAND objdump -p ${program} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
  list(TRANSFORM needed REPLACE "NEEDED +" "")
  file(STRINGS ${program} names REGEX "^lib[A-Za-z0-9_+-]+\\.so\\.[0-9]+$")
  list(REMOVE_DUPLICATES names)
  set(dependencies)
  foreach(soname IN LISTS names)
    if(NOT soname IN_LIST needed)
      quillet_library_dependency(dependency ${soname})
      if(dependency)
        list(APPEND dependencies "${dependency}")
      endif()
    endif()
  endforeach()
  list(JOIN dependencies ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
