#pragma once

#include <QString>
#include <stdexcept>

/// The root of our exceptions. Its message is a sentence fit to show to the user.
class EError : public std::runtime_error {
public:
    explicit EError(const char* message) : std::runtime_error(message) {}
    explicit EError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString Message() const { return QString::fromUtf8(what()); }
};

/// The bytes are damaged, exceed a limit, or are not of the expected format.
class EFormatError : public EError {
public:
    using EError::EError;
};

/// A file could not be opened, read or written.
class EFileError : public EError {
public:
    using EError::EError;
};
