#pragma once

#include "base/Bytes.h"

#include <QStringList>

// Each verb gets the arguments after its name, and refuses a file by throwing.
void RunImage(const QStringList& arguments);
void RunMail(const QStringList& arguments);
void RunPrint(const QStringList& arguments);
void RunRebind(const QStringList& arguments);
void RunSave(const QStringList& arguments);
void RunSheet(const QStringList& arguments);
void RunText(const QStringList& arguments);
void RunWindow(const QStringList& arguments);

/// Takes an option and its value off the arguments; `fallback` when it is not there.
QString TakeOption(QStringList& arguments, const char* name, const QString& fallback);

/// Appends to standard output.
void Print(TBytes bytes);
void Print(const QByteArray& bytes);

/// Creates the application object, without a display unless one is set. For verbs that need fonts or widgets.
void NeedApplication();
