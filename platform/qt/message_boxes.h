#pragma once
// The program's message boxes: the default error box and Yes/No questions.
// Tests replace both through the seams below so that no modal box ever blocks.

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// The error box text of a message: a full stop is appended when the last
// character sorts after '.'.
QString ErrorBoxText(const QString& message);

// Shows the default error box: caption "Vantrell", an error icon, the text, OK.
void ShowErrorBox(const QString& message, QWidget* parent = nullptr);
// Shows the error box for an exception leaving a handler (Exception's message, else what()).
void ShowException(const std::exception& error, QWidget* parent = nullptr);

// Asks a confirmation question with Yes and No; true only on Yes.
bool AskYesNo(const QString& question, QWidget* parent = nullptr);

// Test seams: while set, they receive the box instead of the user.
using TErrorBoxHook = std::function<void(const QString& text)>;
using TQuestionHook = std::function<bool(const QString& question)>;
void SetErrorBoxHook(TErrorBoxHook hook);
void SetQuestionHook(TQuestionHook hook);
