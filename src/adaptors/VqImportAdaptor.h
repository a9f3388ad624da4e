#pragma once
#include <QObject>
#include <QStringList>

/// An importer of files of some extensions: page-based ones turn a file into
/// items for new pages, document-based ones into a whole document.
class VqImportAdaptor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqImportAdaptor)
public:
    ~VqImportAdaptor() override;

    bool isDocumentBased() const;
    /// Lower-case extensions without dot.
    virtual QStringList supportedExtensions() const = 0;
    /// This importer's entry of the open-file dialog's filter.
    virtual QString importFileFilter() const = 0;

protected:
    VqImportAdaptor(bool documentBased, QObject *parent);

private:
    bool m_documentBased;
};
