#pragma once

// Qt's own texts in the program's language: the buttons of message boxes and questions
// (确定, 是, 否, 取消), the file dialogs and the other texts Qt draws itself. The translations
// come with Qt's translation package (qtbase_zh_CN.qm in Qt's translations folder).
namespace QtTranslations {
// Makes Chinese (China) the default locale and loads the Chinese translations of Qt into the
// application; false when the translations are not installed (Qt's texts then stay in English,
// its names of months and days and its forms of dates are Chinese still). Needs the application
// object.
bool install();
} // namespace QtTranslations
