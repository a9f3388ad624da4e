#pragma once
#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>

/// One document of the repository: its folder and its metadata map. Shared
/// through std::shared_ptr. It has what the page model relies on; the rest
/// of the document record is not built yet.
class VqDocumentProxy final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentProxy)
public:
    /// persistencePath: the document's folder (not created here).
    explicit VqDocumentProxy(const QString &persistencePath, QObject *parent = nullptr);
    ~VqDocumentProxy() override;

    /// The document's folder; its sub-folders "images", "videos", "audios" and
    /// "widgets" hold the files of the pages' items.
    QString persistencePath() const;
    void setPersistencePath(const QString &path);

    /// Metadata "Size" when it holds a valid size, else Board/DefaultPageSize.
    QSize defaultDocumentSize() const;
    /// Stores size as metadata "Size" when it differs from defaultDocumentSize().
    void setDefaultDocumentSize(const QSize &size);

    /// Stores value under key when it differs from the stored one.
    void setMetaData(const QString &key, const QVariant &value);
    /// The stored value; a key never stored reads as an empty text, a valid
    /// QVariant (test presence with metaDatas().contains()).
    QVariant metaData(const QString &key) const;
    QHash<QString, QVariant> metaDatas() const;

    /// The number of pages (page files page000.svg ...); 0 for a new record.
    int pageCount() const;
    void setPageCount(int count);
    /// Dots per inch of the document's pages, as the page files record it; 0
    /// until a page file is read or written. Read and set on the GUI thread:
    /// the page writer gets it through VqPageFileSettings.
    int pageDpi() const;
    void setPageDpi(int dpi);

private:
    QString m_persistencePath;
    QHash<QString, QVariant> m_metaDatas;
    int m_pageCount = 0;
    int m_pageDpi = 0;
};

/// A copy of text without its NUL characters, which XML cannot carry.
QString stripNullCharacters(const QString &text);
