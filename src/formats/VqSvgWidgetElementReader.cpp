/*
 * Turns the attributes of a widget element into a widget item on the page, then hands later key
 * and value entries to that item. readWidgetElement() picks the Apple or the W3C route from the
 * "src" text; both get their package from packagePath(), and an empty path ends in no widget. The
 * placed widget is kept in m_currentWidget, which readWidgetChild() fills, so the widget's element
 * has to be read before its entries. The XML stream is only looked at here, so the caller has to
 * advance it.
 */
#include "formats/VqSvgWidgetElementReader.h"

#include "formats/VqDocumentPathResolver.h"
#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgAttributeSource.h"
#include "formats/VqSvgItemReader.h"

#include "scene/VqAbstractWidgetItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqWidgetItemFactory.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqPictureDecoder.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

namespace {
using Space = VqSvgAttributeSource::Space;

// Relative to the document folder; also the prefix that packagePath() puts before the last segment
// of an absolute path.
const QString widgetsFolder = QStringLiteral("widgets");

// Case-sensitive, and looks at the end only: "widgets/a.wgt" passes, "widgets/a.WGT" and
// "widgets/a.wgt/" do not.
bool isPackageName(const QString &name)
{
    return name.endsWith(QLatin1String(".wgt")) || name.endsWith(QLatin1String(".wdgt"));
}

// A new widget item of kind for the package at path; null for no path.
VqAbstractWidgetItem *createWidget(VqAbstractWidgetItem::WidgetType kind, const QString &path)
{
    return path.isEmpty() ? nullptr
                          : VqWidgetItemFactory::current().createWidgetItem(kind, QUrl::fromLocalFile(path));
}
} // namespace

VqSvgWidgetElementReader::VqSvgWidgetElementReader(const QXmlStreamReader &xml, const VqSvgAttributeSource &attributes,
                                                   const VqSvgItemReader &itemReader,
                                                   std::shared_ptr<VqDocumentProxy> document,
                                                   const QString &documentFolder)
    : m_xml(xml)
    , m_attributes(attributes)
    , m_itemReader(itemReader)
    , m_document(std::move(document))
    , m_documentFolder(documentFolder)
{
}

// The item is not on any scene yet; readWidgetElement() adds it to the page.
VqAbstractWidgetItem *VqSvgWidgetElementReader::readAppleWidgetElement() const
{
    VqAbstractWidgetItem *widget = createWidget(VqAbstractWidgetItem::WidgetType::Apple, packagePath());
    if (!widget)
        return nullptr;
    m_itemReader.applyItemAttributes(widget);
    return widget;
}

VqAbstractWidgetItem *VqSvgWidgetElementReader::readW3CWidgetElement() const
{
    VqAbstractWidgetItem *widget = createWidget(VqAbstractWidgetItem::WidgetType::W3C, packagePath());
    if (!widget)
        return nullptr;
    widget->setWebActive(false);
    // Parsed, never taken as written: the text names a file in the document.
    const QUuid uuid = QUuid::fromString(m_attributes.value(Space::Own, QLatin1String("uuid")));
    // QUuid::fromString() gives a null UUID for text it cannot parse, so a malformed attribute
    // skips the snapshot but still yields the widget.
    if (!uuid.isNull() && !m_documentFolder.isEmpty()) {
        // The name is rebuilt from the parsed value, so only hex digits and hyphens reach the
        // path, whether or not the attribute had braces.
        const QString snapshotPath = m_documentFolder + QLatin1Char('/') + widgetsFolder + QLatin1Char('/')
                                     + uuid.toString(QUuid::WithoutBraces) + QStringLiteral(".png");
        // Set even when the picture cannot be decoded; the image and the frozen state below need a
        // decoded one.
        widget->setSnapshotUrl(QUrl::fromLocalFile(snapshotPath));
        const QImage snapshot = VqPictureDecoder::decodeFile(snapshotPath);
        if (!snapshot.isNull()) {
            // Only the exact text "true" freezes the widget; a missing attribute counts as not
            // frozen.
            const bool frozen = m_attributes.value(Space::Own, QLatin1String("frozen")) == QLatin1String("true");
            widget->setSnapshot(snapshot, frozen);
        }
    }
    m_itemReader.applyItemAttributes(widget);
    return widget;
}

void VqSvgWidgetElementReader::readWidgetElement(VqGraphicsScene &page)
{
    const QStringView source = m_attributes.value(Space::Own, QLatin1String("src"));
    VqAbstractWidgetItem *widget = nullptr;
    // This tests the raw "src" for the suffix anywhere in it, while packagePath() later checks the
    // end of the normalised path. Everything without ".wdgt" tries the W3C route.
    if (source.contains(QLatin1String(".wdgt"))) {
        widget = readAppleWidgetElement();
    } else if (VqAbstractWidgetItem *w3c = readW3CWidgetElement()) {
        const QUuid uuid = QUuid::fromString(m_attributes.value(Space::Own, QLatin1String("uuid")));
        // Without a document the compatibility check is skipped. It comes after
        // readW3CWidgetElement() has set the stored snapshot, so the placeholder is the snapshot
        // set last.
        if (m_document && !m_document->isWidgetCompatible(uuid))
            showIncompatible(w3c);
        widget = w3c;
    }
    if (!widget)
        return;
    const qreal width = VqPageFileNumbers::toReal(m_attributes.value(Space::None, QLatin1String("width")));
    const qreal height = VqPageFileNumbers::toReal(m_attributes.value(Space::None, QLatin1String("height")));
    widget->setFlag(QGraphicsItem::ItemIsSelectable, true);
    widget->resize(width, height);
    // A graphics scene takes ownership of an added item, so m_currentWidget is a borrowed pointer
    // that must not be used once the page has deleted the widget.
    page.addItem(widget);
    widget->show();
    m_currentWidget = widget;
}

// Every element name other than "preference" is stored as a datastore entry, so call this for
// those two element kinds only.
void VqSvgWidgetElementReader::readWidgetChild() const
{
    if (!m_currentWidget)
        return;
    const QString key = m_attributes.value(Space::None, QLatin1String("key")).toString();
    const QString value = m_attributes.value(Space::None, QLatin1String("value")).toString();
    if (m_xml.name() == QLatin1String("preference"))
        m_currentWidget->setPreference(key, value);
    else
        m_currentWidget->setDatastoreEntry(key, value);
}

// Later entries are ignored until readWidgetElement() places another widget; the forgotten one
// stays on its page.
void VqSvgWidgetElementReader::forgetCurrentWidget()
{
    m_currentWidget = nullptr;
}

QString VqSvgWidgetElementReader::packagePath() const
{
    QString reference = m_attributes.value(Space::Own, QLatin1String("src")).toString();
    if (reference.startsWith(QLatin1String("file:")))
        reference = QUrl(reference).toLocalFile();
    // Has to come before the checks below, which judge the normalised path, and before section(),
    // which splits at "/" only.
    reference = VqFileSystemUtils::normalizeFilePath(reference);
    if (VqDocumentPathResolver::isAbsolute(reference))
        reference = widgetsFolder + QLatin1Char('/') + reference.section(QLatin1Char('/'), -1);
    // Also catches an empty "src", and an absolute path whose last segment is empty, which has
    // become "widgets/" by now.
    if (!isPackageName(reference)) {
        qCWarning(lcFormats).noquote() << QStringLiteral("refused widget package: ") + reference;
        return {};
    }
    return VqDocumentPathResolver::resolve(m_documentFolder, widgetsFolder, reference);
}

// Swaps the widget's picture for a grey one with its name, and fixes it in that state by freezing
// it and switching off freezing and tool use.
void VqSvgWidgetElementReader::showIncompatible(VqAbstractWidgetItem *widget) const
{
    const QSize size = widget->size().toSize();
    QImage placeholder(size, QImage::Format_ARGB32_Premultiplied);
    placeholder.fill(Qt::lightGray);
    // A QImage of empty size is null and cannot be painted on, so the text is left out then.
    if (!placeholder.isNull()) {
        QPainter painter(&placeholder);
        QFont font = painter.font();
        font.setPixelSize(16);
        painter.setFont(font);
        // Translations are looked up by context and source text together, so changing either one
        // loses the existing translations.
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter,
                         QCoreApplication::translate("VqSvgSubsetAdaptor", "Incompatible widget (%1).")
                             .arg(widget->metadataName()));
    }
    widget->setSnapshot(placeholder, true);
    widget->setFreezable(false);
    widget->setCanBeTool(false);
}
