#!/usr/bin/env bash
# Compares the dynamic symbols libmodproto defines with the 53 operation names.
set -euo pipefail
lib=$1
expected=$(sort <<'NAMES'
ProtocolSwitch
ProtocolInit
ProtocolDone
DllVer
OpenPort
ClosePort
Echo
PSend
PRead
ReadModuleName
ReadModuleFirmVer
ReadModuleSerialNum
ReadConfig
HMIWriteLcd
HMISetCursorPos
HMIClearLcd
HMISetActiveCodepage
HMIReplaseOneUkrChar
HMIReplaseAllUkrChar
HMISetCharPattern
HMIDisplayMode
HMIBackLight
HMIReadKbd
HMIBackLightMode
HMIKbdBeep
HMIBeep
HMISetKBBufSize
HMISetUserLed
SetModuleSerial
HMISetDO
HMIReadDI
HMIChangeAddrBaud
SynchroniseSample
HMIReadSynchroniseSample
HMIReadConfig
ReadModuleStatus
ResetModuleStatus
ReadWDTValue
SetWDTValue
SetSafePupValue
HostOK
SetModuleName
TADCReadAnalog
ADCSetIntellect
ADCEnableIntellect
ADCClearAllIntellect
ADCIntellectUstavkaEnable
ADCGetIntellect
ADCChangeAddrBaud
DIOSetDO
DIOReadDI
DIORetDIDOCfg
MBDiagnosticResult
NAMES
)
# Sanitizer runtimes define interceptor symbols of their own; only ours count.
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TWDBRV]$/ {print $3}' \
         | grep -v -E '^(__asan|__ubsan|__sanitizer|__lsan|_init$|_fini$)' | sort)
if [ "$expected" != "$actual" ]; then
  echo "export list differs (< expected, > actual):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "53 exports, as expected: $(echo "$actual" | wc -l)"
