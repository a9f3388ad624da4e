#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

/// Scans web content for embeddable contents. Fetching their descriptions
/// needs the network layer, which is not built yet: every page reports none.
class VqEmbedParser final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqEmbedParser)
public:
    VqEmbedParser(QObject *parent, const char *name);

    /// The contents the last parse() found.
    QStringList embeddedContent() const;

public Q_SLOTS:
    /// Emits parseResult() from the event loop, as a fetch would.
    void parse(const QString &html);

Q_SIGNALS:
    void parseResult(bool hasEmbeddedContent);

private:
    QStringList m_embeddedContent;
};
