// A program folder of its own for each test: a temporary directory with a fresh database,
// set as the program's folder for the test's lifetime.
#pragma once

#include "platform/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestFolder {
public:
    // With withDatabase false the folder has no mdb/travel.mdb.
    explicit TestFolder(bool withDatabase = true);
    ~TestFolder();

    QString path() const { return m_dir.path(); }
    QString databaseFile() const { return m_dir.path() + QStringLiteral("/mdb/travel.mdb"); }
    void writeFile(const QString& relative, const QByteArray& content) const;
    // Copies the program's own pictures, texts and help into the folder, as an installation has.
    void installResources() const;

    // A separate connection to the database, for checking what a test stored.
    std::unique_ptr<platform::Connection> open(const QString& password = QStringLiteral("kx7352")) const;
    // Runs one statement on a separate connection and returns its rows.
    std::unique_ptr<platform::Recordset> query(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;
    // The value of the first column of the first row of a query.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;

private:
    QTemporaryDir m_dir;
};

// SHA-256 of a file's bytes, to show that nothing changed.
QByteArray fileChecksum(const QString& file);

// A save that a kill cut off at its commit: the database file already holds some of its pages
// and its journal the way back. The folder's trips must fill more than a few pages.
void leaveUnfinishedSave(const TestFolder& folder);
