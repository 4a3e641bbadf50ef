#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class THistoryArchive;

// File > Archive location: the history archive on this PC (the file) or on
// a PostgreSQL server (its URL). Test opens the archive there and says what
// came of it; OK keeps the choice in the program's settings.
class TArchiveLocationDialog : public QDialog
{
    Q_OBJECT

public:
    // language: 0 Chinese, 1 English.
    explicit TArchiveLocationDialog(int language, QWidget *parent = nullptr);

    // The location chosen: a server URL, or empty for the file on this PC.
    QString Chosen() const;
    // What Test said last.
    QString ResultText() const;
    // Test is still waiting for the archive to open (a server may take
    // seconds to answer; the window goes on meanwhile).
    bool Testing() const { return m_testing; }

    // Asks for the server's password when .pgpass gives none, keeps it in
    // memory for this run and opens again. False when the user gave none.
    static bool AskPassword(THistoryArchive &archive, int language, QWidget *parent);

public slots:
    void Test();
    void accept() override;

private:
    void UpdateControls();
    void ShowResult(const QString &text);
    // Asks for the server's password for location and keeps it in memory;
    // false when the user gave none.
    static bool AskForPassword(const QString &location, int language, QWidget *parent);

    int m_language;
    QRadioButton *m_file = nullptr;
    QRadioButton *m_server = nullptr;
    QLineEdit *m_url = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_result = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    bool m_testing = false;
};
