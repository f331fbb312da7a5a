/*
 * Gives the cp1251 caption of a task format; a value outside the enumerators gives an empty one.
 */
#include "content/test_task.h"
#include "core/cp1251.h"

Text formatCaption(TTaskFormat format, int correctCount)
{
    const char* utf8 = "";
    switch (format) {
    case TTaskFormat::SingleChoice: utf8 = "Одиничний вибір"; break;
    case TTaskFormat::MultipleChoice: utf8 = "Множинний вибір"; break;
    case TTaskFormat::DirectEntry: utf8 = "Пряме введення"; break;
    case TTaskFormat::Sequence: utf8 = "Послідовність"; break;
    case TTaskFormat::Matching: utf8 = "Відповідність"; break;
    case TTaskFormat::Restoration: utf8 = "Відновлення"; break;
    // Returns directly because the number is appended after the conversion: three correct answers
    // give "Множинний вибір-3".
    case TTaskFormat::MultipleChoiceN:
        return cp1251::fromUtf8("Множинний вибір-") + std::to_string(correctCount);
    case TTaskFormat::Completion: utf8 = "Доповнення"; break;
    }
    return cp1251::fromUtf8(utf8);
}
