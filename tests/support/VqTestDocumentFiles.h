#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

/// The text of a document folder's files as a test writes them: outside input
/// the way archives and repositories hold it.
namespace VqTestDocumentFiles {
/// A "metadata.rdf" of a document named title, version 4.8.0 and 1280 x 960,
/// prolog (a document type, for instance) before its root.
QByteArray metadataFile(const QByteArray &title, const QByteArray &prolog = QByteArray());
/// A page file whose root, with the program's namespaces, a version and a
/// uuid, holds body; prolog before the root.
QByteArray pageFile(const QByteArray &body, const QByteArray &prolog = QByteArray());
/// A picture of a page, 8 by 8, its item uuid uuid (without braces) and its
/// file href as the page writes them.
QByteArray pictureElement(const QByteArray &uuid, const QByteArray &href);
/// Writes metadataFile(title) and a pageFile() for each of bodies, page i
/// holding bodies[i], into folder; false when a file cannot be written.
bool writeDocumentFolder(const QString &folder, const QByteArray &title, const QList<QByteArray> &bodies);
} // namespace VqTestDocumentFiles
