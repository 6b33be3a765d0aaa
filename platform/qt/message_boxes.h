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

// The text as the error box's label shows it: a break opportunity (a zero-width
// space) after each character of a word longer than 40 characters, so that a long
// path wraps within the screen instead of running off the box. Only the display
// changes; the hook and Ctrl+C in the box get the text as it is.
QString BreakableText(const QString& text);

// Shows the default error box: caption "Vantrell", an error icon, the text as
// plain text, OK. The box stays within the screen; a text too long for it
// scrolls.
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
