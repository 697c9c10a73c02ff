/*
 * Maps the numeric result codes the program reports to the Russian texts shown for them.
 * ResultMessage scans a fixed table of code and text pairs in order and returns the first match or
 * nothing; UnknownResultMessage gives the text a caller shows when there is no match.
 */
#include "result_messages.h"

#include <utility>

namespace {

// Texts exactly as the program shows them, trailing and doubled blanks included.
const std::pair<int, const char16_t*> kMessages[] = {
    {-2, u"Необходимо перезагрузить модуль , чтобы изменения вступили в силу!"},
    {-1, u"Команда не выполнена или не поддерживается устройством!"},
    {1, u"Неверно указан номер порта"},
    {2, u"Неверно указана скорость порта"},
    {3, u"Неверно задан формат данных"},
    {4, u"Неверно задан формат четности"},
    {5, u"Неверно задан формат стоп-бит"},
    {6, u"Ошибка при открытии порта"},
    {10, u"Ошибка при закрытии порта"},
    {15, u"Порт не открыт "},
    {16, u"Ошибка при записи в порт"},
    {17, u"Ошибка при чтении порта"},
    {18, u"Ошибка эхотеста"},
    {19, u"Ошибка контрольной суммы"},
    {20, u"Ошибка в параметрах команды"},
    {21, u"Модуль вернул ошибку"},
    {41, u"Код 01  - ILLEGAL FUNCTION. (Полученный код функции не поддерживается.)"},
    {42, u"Код 02  - ILLEGAL DATA ADDRESS. (Адрес, указанный в поле данных, является "
         u"недопустимым для данного SLAVE устройства.)"},
    {43, u"Код 03  - ILLEGAL DATA VALUE. (Значения в поле данных недопустимы для данного SLAVE "
         u"устройства.)"},
    {44, u"Код 04  - FAILURE IN ASSOCIATED DEVICE. (SLAVE устройство не может ответить на "
         u"запрос или произошла авария.)"},
    {45, u"Код 05  - ACKNOWLEDGE. (SLAVE принял пакет и начал выполнять долговременную "
         u"операцию программирования.)"},
    {46, u"Код 06  - BUSY, REJECTED MESSAGE. (Пакет был принят без ошибок, но SLAVE в данный "
         u"момент выполняет долговременную операцию программирования.)"},
    {47, u"Код 07  - NAK-NEGATIVE ACKNOWLEDGMENT. (Функция программирования не может быть "
         u"выполнена.)"},
    {kProtocolSwitchFailed, u"Ошибка смены протокола"},
};

} // namespace

// A linear search over the 24 table entries; the first entry with the code wins. A code absent
// from the table, 0 among them, gives std::nullopt, and TStatusBarReporter then shows
// UnknownResultMessage in a message box instead of the status bar.
std::optional<QString> ResultMessage(int code) {
    for (const auto& [known, text] : kMessages)
        if (known == code) return QString::fromUtf16(text);
    return std::nullopt;
}

QString UnknownResultMessage() {
    return QStringLiteral("Неопознанная ошибка!");
}
