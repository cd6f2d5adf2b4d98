// UnsavedWork: what a window's fields held when they were loaded or last saved, and the question
// asked before typed work would be thrown away. A window that watches its fields with it asks
// "Save changes…?" (Save / Discard / Cancel) when it is closed in any way (its eXit, the close
// box, the frame closing its children) and wherever it calls confirmLeave itself, such as
// before another record replaces the one being edited. An unchanged window goes without a word.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kit {

class UnsavedWork : public QObject {
    Q_OBJECT
public:
    using Fields = std::function<QStringList()>;  // what the fields hold, as texts to compare
    using Save = std::function<bool()>;           // stores the fields; true when they were stored

    // `subject` completes the question: "Save changes to <subject>?". The fields as they are
    // now count as saved.
    UnsavedWork(QWidget* window, QString subject, Fields fields, Save save);

    void setSubject(const QString& subject) { m_subject = subject; }
    // What the fields hold now is what is stored (after a load, a save or a clear).
    void markSaved();
    bool changed() const;
    // True when the window may go on: nothing changed, the owner saved (and the save stored
    // the fields) or chose Discard. False on Cancel or a failed save; the fields stay as typed.
    bool confirmLeave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QString m_subject;
    Fields m_fields;
    Save m_save;
    QStringList m_saved;
    bool m_asking = false;
};

// The question's own words, for tests and for windows that phrase it alike.
QString unsavedQuestion(const QString& subject);

}  // namespace kit
