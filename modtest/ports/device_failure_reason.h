// Why a local serial device did not open: looked for after the library's open
// failed, by checking what the library needs of the device in turn.
#pragma once

#include <QString>

// The reason in Russian, as it continues the open-failure message ("устройства
// /dev/ttyUSB0 нет ..."); the empty text when every check passes.
// `rs485`: the port was to be opened in RS-485 mode, so the driver must have it.
QString DeviceFailureReason(const QString& path, bool rs485);
