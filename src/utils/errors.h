#pragma once
// The one error family of the program. what() is exactly the text that a message bar,
// a warning line or a failed result shows, so callers never reformat an error.
#include <QByteArray>
#include <QString>
#include <exception>

class KelmoraError : public std::exception {
public:
    explicit KelmoraError(const QString &displayText);
    const char *what() const noexcept override { return m_utf8.constData(); }
    // The display text, e.g. "Exception: Invalid ZIP file".
    const QString &text() const noexcept { return m_text; }

private:
    QString m_text;
    QByteArray m_utf8;
};

// An error raised with a message: "Exception: <message>".
class GeneralException : public KelmoraError {
public:
    explicit GeneralException(const QString &message);
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Input that does not have the expected form: "FormatException: <message>"
// (just "FormatException" when the message is empty).
class FormatException : public KelmoraError {
public:
    explicit FormatException(const QString &message = QString());
};

// An operation on something that is not there or not in the right state: "Bad state: <message>".
class StateError : public KelmoraError {
public:
    explicit StateError(const QString &message);
    static StateError noElement() { return StateError(QStringLiteral("No element")); }
};

// A row rejected by the check before a write; the text is the whole multi-line report.
class InvalidDataException : public KelmoraError {
public:
    explicit InvalidDataException(const QString &report) : KelmoraError(report) {}
};
