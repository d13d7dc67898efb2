; Halvane Tirrel Edition: the per-user installer (NSIS 3, 64-bit Unicode).
;
;   makensis -INPUTCHARSET UTF8 -DEXE=<halvane.exe> -DVERSION_H=<generated/base/version.h>
;            -DOUTDIR=<folder> packaging/installer.nsi
;
; The version is read from the build's generated version header, so the
; installer always carries the version the program itself reports.
;
; "/S" installs without asking and starts the program afterwards (the update
; page hands over to the installer that way). A running copy is asked to close
; (by its window class), and the installer waits, with a bound, until its
; single-instance mutex is gone; the new program file is written beside the old
; one first and replaces it in one rename, so an install is never half done.
; The user's data folder (%APPDATA%\Halvane-Tirrel) is never touched.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
; Stored file times would make two builds of the same files differ.
SetDateSave off
CRCCheck on

!ifndef EXE
  !error "Pass the program with -DEXE=path/to/halvane.exe"
!endif
!ifndef VERSION_H
  !error "Pass the generated version header with -DVERSION_H=path/to/version.h"
!endif
!ifndef OUTDIR
  !define OUTDIR "."
!endif
!searchparse /noerrors /file "${VERSION_H}" `kVersion = "` VERSION `"`
!ifndef VERSION
  !error "No kVersion in ${VERSION_H}"
!endif

!define PRODUCT "Halvane Tirrel Edition"
!define PUBLISHER "Halvane Tirrel"
!define PROGRAM_EXE "halvane.exe"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Halvane-Tirrel"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Halvane Tirrel Edition"
!define WINDOW_CLASS "HalvaneTirrelEdition.Notch"
!define INSTANCE_MUTEX "Local\HalvaneTirrelEdition.4fb98533"
; How long a running copy gets to close, in milliseconds.
!define CLOSE_WAIT_MS 15000

Name "${PRODUCT}"
OutFile "${OUTDIR}/Halvane-Tirrel-Setup-x64-${VERSION}.exe"
InstallDir "$LOCALAPPDATA\Programs\Halvane-Tirrel"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define MUI_ABORTWARNING
!define MUI_ICON "${__FILEDIR__}/../src/app/halvane.ico"
!define MUI_UNICON "${__FILEDIR__}/../src/app/halvane.ico"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one shown when the system's is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString StillRunning ${LANG_ENGLISH} "${PRODUCT} is still running. Close it (tray menu, Exit) and try again."
LangString StillRunning ${LANG_RUSSIAN} "${PRODUCT} всё ещё работает. Закройте программу (меню в области уведомлений, «Выход») и повторите попытку."
LangString CannotWrite ${LANG_ENGLISH} "Could not write the program file to $INSTDIR."
LangString CannotWrite ${LANG_RUSSIAN} "Не удалось записать файл программы в $INSTDIR."
LangString CannotReplace ${LANG_ENGLISH} "Could not replace the program file in $INSTDIR. The installed version is unchanged."
LangString CannotReplace ${LANG_RUSSIAN} "Не удалось заменить файл программы в $INSTDIR. Установленная версия не изменилась."
LangString CannotRemove ${LANG_ENGLISH} "Could not remove the program file from $INSTDIR."
LangString CannotRemove ${LANG_RUSSIAN} "Не удалось удалить файл программы из $INSTDIR."

; Asks a running copy to close and waits until its instance mutex is gone.
; Leaves "1" in $0 when no copy runs any more, "0" when one still does after
; the bound.
!macro DEFINE_CLOSE_RUNNING prefix
Function ${prefix}CloseRunning
  Push $1
  Push $2
  Push $3
  System::Call 'kernel32::GetTickCount() i .r3'
  ${Do}
    FindWindow $1 "${WINDOW_CLASS}"
    ${If} $1 P<> 0
      ; Posted, not sent: a busy copy must not hold the installer up.
      System::Call 'user32::PostMessageW(p r1, i ${WM_CLOSE}, p 0, p 0)'
    ${EndIf}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${INSTANCE_MUTEX}") p .r1'
    ${If} $1 P= 0
      StrCpy $0 1
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
    System::Call 'kernel32::GetTickCount() i .r1'
    IntOp $2 $1 - $3
    ${If} $2 < 0
      ; The tick count passed its sign bit: count again from here.
      StrCpy $3 $1
    ${ElseIf} $2 >= ${CLOSE_WAIT_MS}
      StrCpy $0 0
      ${Break}
    ${EndIf}
    Sleep 100
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro DEFINE_CLOSE_RUNNING ""
!insertmacro DEFINE_CLOSE_RUNNING "un."

; Ends the installer with an error code (silent runs report it to the caller).
!macro FAIL message
  MessageBox MB_ICONSTOP|MB_OK "${message}" /SD IDOK
  SetErrorLevel 2
  Quit
!macroend

Function StartProgram
  ; The installer runs with the user's own rights, so the program starts
  ; with them too.
  Exec '"$INSTDIR\${PROGRAM_EXE}"'
FunctionEnd

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"

  ; The new program file goes beside the installed one while the old copy
  ; may still run.
  Delete "$INSTDIR\${PROGRAM_EXE}.new"
  ClearErrors
  File "/oname=${PROGRAM_EXE}.new" "${EXE}"
  ${If} ${Errors}
    Delete "$INSTDIR\${PROGRAM_EXE}.new"
    !insertmacro FAIL "$(CannotWrite)"
  ${EndIf}

  ${Do}
    Call CloseRunning
    ${If} $0 == 1
      ${Break}
    ${EndIf}
    MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "$(StillRunning)" /SD IDCANCEL IDRETRY retry_close
    Delete "$INSTDIR\${PROGRAM_EXE}.new"
    SetErrorLevel 2
    Quit
    retry_close:
  ${Loop}

  ; One rename replaces the old file: it is either the old program or the
  ; new one, never a mix.
  System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${PROGRAM_EXE}.new", w "$INSTDIR\${PROGRAM_EXE}", i 9) i .r0'
  ${If} $0 = 0
    Delete "$INSTDIR\${PROGRAM_EXE}.new"
    ; The copy that was closed comes back, unchanged.
    ${If} ${Silent}
    ${AndIf} ${FileExists} "$INSTDIR\${PROGRAM_EXE}"
      Call StartProgram
    ${EndIf}
    !insertmacro FAIL "$(CannotReplace)"
  ${EndIf}

  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${PROGRAM_EXE}" "" "$INSTDIR\${PROGRAM_EXE}" 0

  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_EXE},0"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0

  ; Interactive runs offer the same on the finish page.
  ${If} ${Silent}
    Call StartProgram
  ${EndIf}
SectionEnd

Section "Uninstall"
  SetShellVarContext current

  ${Do}
    Call un.CloseRunning
    ${If} $0 == 1
      ${Break}
    ${EndIf}
    MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "$(StillRunning)" /SD IDCANCEL IDRETRY retry_close
    SetErrorLevel 2
    Quit
    retry_close:
  ${Loop}

  ClearErrors
  Delete "$INSTDIR\${PROGRAM_EXE}"
  ${If} ${Errors}
    ; The entry stays, so the user can try again.
    !insertmacro FAIL "$(CannotRemove)"
  ${EndIf}
  Delete "$INSTDIR\${PROGRAM_EXE}.new"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  ; Installers the update page downloaded; the folder above goes too when
  ; nothing else is in it. The user's data lives elsewhere (%APPDATA%).
  RMDir /r "$LOCALAPPDATA\Halvane-Tirrel\updates"
  RMDir "$LOCALAPPDATA\Halvane-Tirrel"

  ; "Start with Windows" goes only when it starts this install (compared
  ; without regard to case, as the program itself compares it).
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 == '"$INSTDIR\${PROGRAM_EXE}"'
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd
