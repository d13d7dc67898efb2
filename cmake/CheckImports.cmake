# Lists the imports of a Windows executable and fails when it needs a system
# function that the first release of Windows 10 (1507) lacks, or a DLL that
# is not known to be there. Such an import stops the loader before the
# program runs; newer functions are looked up at run time instead.
#
# cmake -DOBJDUMP=<objdump> -DEXE=<file.exe> [-DLIST=<imports.txt>] -P CheckImports.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT OBJDUMP OR NOT EXE)
  message(FATAL_ERROR "CheckImports: OBJDUMP and EXE are required")
endif()

# DLLs of Windows 10 1507 the program may import from (lower case).
set(known_dlls
  advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll
  gdiplus.dll imm32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll
  shcore.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll windowscodecs.dll
  winhttp.dll winmm.dll ws2_32.dll)

# DLLs the program loads on first use rather than at start: what they pull in
# costs megabytes for features most sessions never use.
set(first_use_dlls comdlg32.dll winmm.dll)

# Functions these DLLs gained after 1507 (with the release that added them).
set(newer_functions
  # user32, 1607: per-monitor DPI
  GetDpiForWindow GetDpiForSystem GetSystemMetricsForDpi AdjustWindowRectExForDpi
  SystemParametersInfoForDpi EnableNonClientDpiScaling SetThreadDpiAwarenessContext
  GetThreadDpiAwarenessContext GetWindowDpiAwarenessContext GetAwarenessFromDpiAwarenessContext
  AreDpiAwarenessContextsEqual IsValidDpiAwarenessContext
  # user32, 1703 and later
  SetProcessDpiAwarenessContext SetDialogDpiChangeBehavior GetDialogDpiChangeBehavior
  SetDialogControlDpiChangeBehavior GetDialogControlDpiChangeBehavior
  GetDpiFromDpiAwarenessContext SetThreadDpiHostingBehavior GetThreadDpiHostingBehavior
  GetWindowDpiHostingBehavior GetSystemDpiForProcess GetDpiAwarenessContextForProcess
  InheritWindowMonitor
  # kernel32, 1607 and later
  SetThreadDescription GetThreadDescription IsWow64Process2 VirtualAlloc2 VirtualAlloc2FromApp
  MapViewOfFile3 MapViewOfFile3FromApp MapViewOfFileNuma2 CreateFileMapping2
  CreatePseudoConsole ResizePseudoConsole ClosePseudoConsole
  SetProcessDynamicEnforcedCetCompatibleRanges GetMachineTypeAttributes
  GetProcessDefaultCpuSetMasks SetProcessDefaultCpuSetMasks GetThreadSelectedCpuSetMasks
  SetThreadSelectedCpuSetMasks GetTempPath2A GetTempPath2W
  # shell32, 1703 and later
  SHGetKnownFolderPath2)

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "CheckImports: ${OBJDUMP} -p ${EXE} failed")
endif()

string(REPLACE "\n" ";" lines "${dump}")
set(dll "")
set(listing "")
set(problems "")
set(in_imports FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^The Import Tables")
    set(in_imports TRUE)
  elseif(line MATCHES "^The (Export|Function) Table" OR line MATCHES "^There is an? .* table in")
    if(NOT line MATCHES "import")
      set(in_imports FALSE)
    endif()
  endif()
  if(NOT in_imports)
    continue()
  endif()
  if(line MATCHES "DLL Name: (.+)$")
    string(STRIP "${CMAKE_MATCH_1}" dll)
    string(TOLOWER "${dll}" dll)
    string(APPEND listing "${dll}\n")
    if(NOT dll IN_LIST known_dlls)
      string(APPEND problems "  ${dll} (not a known Windows 10 1507 DLL)\n")
    elseif(dll IN_LIST first_use_dlls)
      string(APPEND problems "  ${dll} (loaded on first use: look its functions up at run time)\n")
    endif()
  elseif(dll AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+ +([A-Za-z_][A-Za-z0-9_@?]*)$")
    set(fn "${CMAKE_MATCH_1}")
    string(APPEND listing "  ${fn}\n")
    if(fn IN_LIST newer_functions)
      string(APPEND problems "  ${dll}!${fn} (newer than Windows 10 1507: load it at run time)\n")
    endif()
  endif()
endforeach()

if(LIST)
  file(WRITE "${LIST}" "${listing}")
endif()
if(listing STREQUAL "")
  message(FATAL_ERROR "CheckImports: no imports found in ${EXE}")
endif()
if(problems)
  message(FATAL_ERROR "${EXE} imports what it must not:\n${problems}")
endif()
