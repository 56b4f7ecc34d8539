# Makes the help folder from the page sources: every page gets the navigation and the footer, and the
# processor page the model lists the program itself carries, so the page never disagrees with it.
#   cmake -DSOURCE_DIR=<assets/help> -DOUTPUT_DIR=<help> -DIMAGES_DIR=<assets/svg/skin>
#         -DPROBES_DIR=<probes> -DVERSION=<x.y.z.w> -P BuildHelp.cmake
include(${CMAKE_CURRENT_LIST_DIR}/HelpPages.cmake)

foreach(v SOURCE_DIR OUTPUT_DIR IMAGES_DIR PROBES_DIR VERSION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "BuildHelp.cmake: ${v} not given")
  endif()
endforeach()

function(html_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One list item per distinct entry of a list file; entries are trimmed as the program trims them.
function(model_list prefix file)
  file(STRINGS ${PROBES_DIR}/${file} lines REGEX "^\"")
  set(entries)
  foreach(l IN LISTS lines)
    if(l MATCHES "^\"(.*)\",?$")
      string(STRIP "${CMAKE_MATCH_1}" e)
      if(NOT e STREQUAL "")
        list(APPEND entries "${e}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES entries)
  # Sorted for the reader looking for a model; the program's matching does not depend on order.
  list(SORT entries COMPARE NATURAL CASE INSENSITIVE)
  list(LENGTH entries n)
  if(n EQUAL 0)
    message(FATAL_ERROR "BuildHelp.cmake: no entries in ${file}")
  endif()
  set(items "")
  foreach(e IN LISTS entries)
    html_escape(e "${e}")
    string(APPEND items "<li>${e}</li>\n")
  endforeach()
  string(STRIP "${items}" items)
  set(${prefix}_MODELS "${items}" PARENT_SCOPE)
  set(${prefix}_COUNT ${n} PARENT_SCOPE)
endfunction()

model_list(TOLVIX_AMD AmdProcessors.inc)
model_list(TOLVIX_INTEL IntelProcessors.inc)
model_list(TOLVIX_QUALCOMM QualcommProcessors.inc)

set(TOLVIX_HELP_FOOTER "<footer>
<p>Tolvix ${VERSION}. These pages come with the program and need no network connection.</p>
</footer>")

# Page is the file under help/ being made; links are made relative to its folder.
function(make_nav out page)
  string(REGEX MATCHALL "/" depth "${page}")
  set(up "")
  foreach(d IN LISTS depth)
    string(APPEND up "../")
  endforeach()
  set(current "")
  if(page STREQUAL "index.html")
    set(current " aria-current=\"page\"")
  endif()
  set(nav "<a class=\"skip\" href=\"#content\">Skip to the page's content</a>
<header>
<a class=\"home\" href=\"${up}index.html\"${current}>Tolvix help</a>
<nav aria-label=\"Requirements\">
<ul>
")
  foreach(entry IN LISTS TOLVIX_HELP_PAGES)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 name)
    set(current "")
    if(file STREQUAL page)
      set(current " aria-current=\"page\"")
    endif()
    string(APPEND nav "<li><a href=\"${up}${file}\"${current}>${name}</a></li>\n")
  endforeach()
  string(APPEND nav "</ul>
</nav>
</header>")
  set(${out} "${nav}" PARENT_SCOPE)
endfunction()

tolvix_help_page_files(pages)

foreach(page IN LISTS pages)
  make_nav(TOLVIX_HELP_NAV ${page})
  # configure_file makes an unknown placeholder empty; a typo in a page should fail the build instead.
  file(READ ${SOURCE_DIR}/${page} source)
  string(REGEX MATCHALL "@[A-Za-z_]+@" used "${source}")
  foreach(p IN LISTS used)
    string(REPLACE "@" "" name "${p}")
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "BuildHelp.cmake: ${page} uses the unknown placeholder ${p}")
    endif()
  endforeach()
  configure_file(${SOURCE_DIR}/${page} ${OUTPUT_DIR}/${page} @ONLY)
endforeach()
configure_file(${SOURCE_DIR}/help.css ${OUTPUT_DIR}/help.css COPYONLY)
foreach(image IN LISTS TOLVIX_HELP_IMAGES)
  configure_file(${IMAGES_DIR}/${image} ${OUTPUT_DIR}/images/${image} COPYONLY)
endforeach()
# configure_file leaves an unchanged file as it was; the build wants every output newer than its
# sources, or it makes them again each time.
file(GLOB_RECURSE made ${OUTPUT_DIR}/*)
file(TOUCH ${made})
