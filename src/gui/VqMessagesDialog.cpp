/*
 * Fills a stay-on-top tool window from a list of strings. The constructor fixes only the width and
 * the title; setMessages then stacks the boxes and the button in a layout that gives the window
 * its height.
 */
#include "gui/VqMessagesDialog.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int messageMinimumHeight = 55;
} // namespace

VqMessagesDialog::VqMessagesDialog(const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    resize(400, 0); // the layout sets the height
    setWindowTitle(title);
}

VqMessagesDialog::~VqMessagesDialog() = default;

void VqMessagesDialog::setMessages(const QStringList &messages)
{
    m_messages = messages;
    if (m_messages.isEmpty())
        return;
    auto *layout = new QVBoxLayout(this);
    for (const QString &message : m_messages) {
        auto *box = new QTextEdit(this);
        box->setMinimumHeight(messageMinimumHeight);
        box->setReadOnly(true);
        // The boxes never take keyboard focus, neither by click nor by Tab.
        box->setFocusPolicy(Qt::NoFocus);
        // Messages name files and titles from imported content: never markup.
        box->setPlainText(message);
        layout->addWidget(box);
    }
    auto *closeButton = new QPushButton(tr("Close"), this);
    connect(closeButton, &QPushButton::clicked, this, &VqMessagesDialog::dispose);
    layout->addWidget(closeButton);
}

// Runs on the button's click. The window must have been created with new, and plain pointers to it
// dangle afterwards.
void VqMessagesDialog::dispose()
{
    delete this;
}
