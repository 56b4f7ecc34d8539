# The help pages under help/, in the order of the result rows, each with the name the pages'
# navigation gives it. The build (assets/CMakeLists.txt) and the page maker (BuildHelp.cmake) share
# this list.
set(TOLVIX_HELP_PAGES
  "think-tank/305-Windows-11-Supported-Processors.html|Processor"
  "think-tank/311-How-to-check-the-compatibility-for-your-PC-and-Windows-11.html|Memory and storage"
  "think-tank/309-How-to-convert-MBR-to-GPT.html|Partition style"
  "think-tank/310-What-is-UEFI.html|System firmware"
  "think-tank/312-How-to-enable-Secure-Boot-in-BIOS-settings.html|Secure Boot"
  "think-tank/313-What-are-DirectX-12-compatible-graphics-and-WDDM-2x.html|Graphics card"
  "think-tank/308-How-to-enable-TPM.html|TPM 2.0")
# The status pictures the overview shows, taken from the program's own skin pictures.
set(TOLVIX_HELP_IMAGES support.svg nosupport.svg haveproblem.svg)

# The files of the pages under help/: the index, then the row pages.
function(tolvix_help_page_files out)
  set(files index.html)
  foreach(entry IN LISTS TOLVIX_HELP_PAGES)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(APPEND files ${file})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
