#pragma once
#include <QDateTime>
#include <QMap>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVersionNumber>

#include <memory>

/// The in-memory record of one document of the repository: its folder, its
/// metadata (keys VqSettings::document*Key), its page count and the flags the
/// board and the documents mode keep on it. Always a heap object behind a
/// std::shared_ptr; it never touches disk after construction. GUI thread.
class VqDocumentProxy final
{
public:
    /// A record without folder whose metadata hold only a fresh "Subject"
    /// (empty), "Lesson" (now, in the locale's short form) and "ID".
    VqDocumentProxy();
    /// A record of folder whose metadata are those of its metadata file, as
    /// VqMetadataDcSubsetAdaptor::load() gives them; the fresh ones are dropped.
    explicit VqDocumentProxy(const QString &persistencePath);
    ~VqDocumentProxy();
    Q_DISABLE_COPY_MOVE(VqDocumentProxy)

    /// A fresh record with this one's folder, metadata, page count, last
    /// visited page and favourite flag; the page DPI, widget flags, clean-up
    /// flag and cached texts are those of a new record. For writing metadata
    /// on another thread.
    std::shared_ptr<VqDocumentProxy> deepCopy() const;
    /// Whether other is not null and has exactly this record's folder path.
    bool isSameDocument(const std::shared_ptr<VqDocumentProxy> &other) const;

    /// The document's folder, "/"-separated; empty when none was given. Its
    /// sub-folders "images", "videos", "audios" and "widgets" hold the files
    /// of the pages' items.
    QString persistencePath() const;
    void setPersistencePath(const QString &path);
    /// The last "/"-separated section of the folder path; empty when it ends in "/".
    QString documentFolderName() const;

    /// Stores value under key unless it is stored there already.
    void setMetaData(const QString &key, const QVariant &value);
    /// The stored value; a key the record lacks is logged and reads as an
    /// empty text (test presence with allMetaData().contains()).
    QVariant metaData(const QString &key) const;
    QMap<QString, QVariant> allMetaData() const;
    QString name() const;      ///< "Lesson"
    QString groupName() const; ///< "Subject"
    /// "date" read as UTC and returned in local time; now when the record lacks it.
    QDateTime documentDate() const;
    /// "UpdatedAt" read as UTC and returned in local time; now when the record lacks it.
    QDateTime lastUpdate() const;
    /// documentDate() as "dd/MM/yyyy hh:mm" in UTC, formatted once.
    QString documentDateText() const;
    /// lastUpdate() as "dd/MM/yyyy hh:mm" in UTC, formatted again after each change of "UpdatedAt".
    QString lastUpdateText() const;

    /// "Size" when the record holds a valid size, else Board/DefaultPageSize.
    QSize defaultDocumentSize() const;
    /// Stores size as "Size" when it differs from defaultDocumentSize().
    void setDefaultDocumentSize(const QSize &size);
    void setDefaultDocumentSize(int width, int height);

    /// "ID" without the document namespace prefix, parsed; null when that is no uuid.
    QUuid uuid() const;
    /// Sets "ID" to VqSettings::documentNamespaceUri + "/" + uuid without braces.
    void setUuid(const QUuid &uuid);

    /// The number of pages (page files page000.svg ...); 0 for a new record.
    int pageCount() const;
    void setPageCount(int count);
    /// One more page; a count of 0 or below becomes 1. Returns the new count.
    int incPageCount();
    /// One page less, never below 0; files may now be unreferenced, so the
    /// clean-up flag is set. Returns the new count.
    int decPageCount();
    /// Dots per inch of the document's pages, as the page files record it; 0
    /// until a page file is read or written. Read and set on the GUI thread:
    /// the page writer gets it through VqPageFileSettings.
    int pageDpi() const;
    void setPageDpi(int dpi);
    /// "Version" as dot-separated numbers; null (below every version) when
    /// the record lacks it or it is no such text.
    QVersionNumber fileVersion() const;
    /// Whether the document has no pages although its "Version" (none counts
    /// as oldest) is at most VqSettings::currentFileVersion: newer layouts keep
    /// their pages elsewhere until converted.
    bool isBroken() const;

    /// True for a widget never marked otherwise.
    bool isWidgetCompatible(const QUuid &widgetUuid) const;
    void setWidgetCompatible(const QUuid &widgetUuid, bool compatible);
    /// Whether files no longer referenced by any page may lie in the folder
    /// (true for a new record); clears the flag.
    bool testAndResetCleanupNeeded();
    /// The index of the page last shown on the board; 0 for a new record.
    int lastVisitedSceneIndex() const;
    void setLastVisitedSceneIndex(int index);
    bool isInFavoriteList() const;
    void setIsInFavoriteList(bool favorite);

private:
    void init();

    QString m_persistencePath;
    mutable QString m_documentDateText; // filled on first use
    mutable QString m_lastUpdateText;   // emptied whenever "UpdatedAt" changes
    QMap<QString, QVariant> m_metaDatas;
    int m_pageCount = 0;
    int m_pageDpi = 0;
    QMap<QUuid, bool> m_widgetCompatibility;
    bool m_cleanupNeeded = true;
    int m_lastVisitedSceneIndex = 0;
    bool m_isInFavoriteList = false;
};

/// A copy of text without its NUL characters, which XML cannot carry.
QString stripNullCharacters(const QString &text);
