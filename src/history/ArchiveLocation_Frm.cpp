#include "history/ArchiveLocation_Frm.h"

#include "history/ArchiveLocation_Unt.h"
#include "history/HistoryArchive_Unt.h"
#include "lang/ConstLang_Unt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TArchiveLocationDialog::TArchiveLocationDialog(int language, QWidget *parent)
    : QDialog(parent), m_language(language)
{
    setObjectName(QStringLiteral("ArchiveLocationDialog"));
    const auto text = [language](const char *key) { return ConstLang::Text(key, language); };
    setWindowTitle(text("TxtArchiveLocationTitle"));
    auto *column = new QVBoxLayout(this);
    m_file = new QRadioButton(text("TxtArchiveLocationFile"), this);
    m_file->setObjectName(QStringLiteral("rb_ArchiveFile"));
    m_server = new QRadioButton(text("TxtArchiveLocationServer"), this);
    m_server->setObjectName(QStringLiteral("rb_ArchiveServer"));
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("ed_ArchiveUrl"));
    m_url->setPlaceholderText(QStringLiteral("postgresql://user@host:5432/k80x"));
    m_url->setMinimumWidth(380);
    auto *hint = new QLabel(text("TxtArchiveLocationHint"), this);
    hint->setWordWrap(true);
    m_test = new QPushButton(text("BtnArchiveLocationTest"), this);
    m_test->setObjectName(QStringLiteral("btn_ArchiveTest"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lbl_ArchiveTestResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(text("TxtOk"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(text("TxtCancel"));
    column->addWidget(m_file);
    column->addWidget(m_server);
    column->addWidget(m_url);
    column->addWidget(hint);
    column->addWidget(m_test, 0, Qt::AlignLeft);
    column->addWidget(m_result);
    column->addWidget(m_buttons);

    const QString setting = ArchiveLocation::Setting();
    const bool server = TArchiveLocation::IsUrl(setting);
    m_server->setChecked(server);
    m_file->setChecked(!server);
    m_url->setText(server ? setting : QString());
    connect(m_file, &QRadioButton::toggled, this, &TArchiveLocationDialog::UpdateControls);
    connect(m_test, &QPushButton::clicked, this, &TArchiveLocationDialog::Test);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TArchiveLocationDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TArchiveLocationDialog::reject);
    UpdateControls();
}

void TArchiveLocationDialog::UpdateControls()
{
    m_url->setEnabled(m_server->isChecked());
    m_result->clear();
}

QString TArchiveLocationDialog::Chosen() const
{
    return m_server->isChecked() ? m_url->text().trimmed() : QString();
}

QString TArchiveLocationDialog::ResultText() const
{
    return m_result->text();
}

bool TArchiveLocationDialog::AskPassword(THistoryArchive &archive, int language, QWidget *parent)
{
    if (!archive.NeedsPassword())
        return false;
    bool given = false;
    const QString password = QInputDialog::getText(
        parent, ConstLang::Text("TxtArchiveLocationTitle", language),
        ConstLang::Text("MsgArchivePassword", language).arg(archive.DisplayName()), QLineEdit::Password, QString(),
        &given);
    if (!given || password.isEmpty())
        return false;
    ArchiveLocation::RememberPassword(archive.Path(), password);
    archive.Open();
    return true;
}

void TArchiveLocationDialog::Test()
{
    const QString location = Chosen();
    THistoryArchive archive(location);
    if (archive.Location().IsServer() && !archive.Location().IsValid()) {
        m_result->setText(archive.Location().ErrorText(m_language));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    archive.Open();
    QApplication::restoreOverrideCursor();
    AskPassword(archive, m_language, this);
    m_result->setText(archive.IsReady()
                          ? ConstLang::Text("MsgArchiveLocationWorks", m_language).arg(archive.DisplayName())
                          : archive.ProblemText(m_language));
}

void TArchiveLocationDialog::accept()
{
    const TArchiveLocation location = TArchiveLocation::Parse(Chosen());
    if (m_server->isChecked() && (!location.IsServer() || !location.IsValid())) {
        m_result->setText(location.IsServer() ? location.ErrorText(m_language)
                                              : ConstLang::Text("MsgArchiveUrlScheme", m_language));
        return;
    }
    ArchiveLocation::SetSetting(Chosen());
    QDialog::accept();
}
