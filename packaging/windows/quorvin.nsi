; Installer of Quorvin for 64-bit Windows, made by package.sh from the staged portable folder:
;   makensis -DVERSION=1.001 -DVERSION4=1.0.0.1 -DSTAGE=/abs/Quorvin-1.001-win64
;            -DUNINSTALL_LIST=/abs/uninstall-files.nsh -DOUTFILE=/abs/Quorvin-1.001-setup.exe quorvin.nsi
; UNINSTALL_LIST holds one Delete line per staged file and one RMDir line per staged folder, so
; the uninstaller removes what was installed and nothing else: the user's files, kept in
; %LOCALAPPDATA%\Quorvin, stay.

!ifndef VERSION | VERSION4 | STAGE | UNINSTALL_LIST | OUTFILE
!error "define VERSION, VERSION4, STAGE, UNINSTALL_LIST and OUTFILE"
!endif

Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvin"

Name "Quorvin"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quorvin"
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
BrandingText "Velmar"

!define MUI_ICON "quorvin.ico"
!define MUI_UNICON "quorvin.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Quorvin"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "Velmar"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Velmar"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Quorvin ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Quorvin"
    SectionIn RO

    ; An earlier installation in the same folder is removed first, so none of its files stays.
    ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
    ${AndIf} ${FileExists} "$INSTDIR\Uninstall.exe"
        ExecWait '"$INSTDIR\Uninstall.exe" /S _?=$INSTDIR'
        Delete "$INSTDIR\Uninstall.exe"
    ${EndIf}

    SetOutPath "$INSTDIR"
    File /r "${STAGE}/*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortcut "$SMPROGRAMS\Quorvin.lnk" "$INSTDIR\quorvin.exe" "" "$INSTDIR\quorvin.exe" 0

    WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Quorvin"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "Velmar"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\quorvin.exe,0"
    WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    !include "${UNINSTALL_LIST}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Quorvin.lnk"
    DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
