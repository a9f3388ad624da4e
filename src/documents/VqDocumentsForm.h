#pragma once
#include <QCoreApplication>

class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QSlider;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class QWidget;
class VqDocumentThumbnailWidget;
class VqDocumentTreeView;

/// The documents mode's window layout: a splitter with the sort controls above
/// the folder tree on the left and the page thumbnails above the zoom slider on
/// the right. It holds no logic; the documents controller reaches the elements
/// through the members, each named (and object-named) as it is here. The
/// widgets belong to the top widget; the members are not owning.
class VqDocumentsForm final
{
    Q_DECLARE_TR_FUNCTIONS(documents)
public:
    VqDocumentsForm() = default;
    Q_DISABLE_COPY_MOVE(VqDocumentsForm)

    /// Builds the elements into top, which must have no layout yet, then sets
    /// the texts and connects top's slots by name.
    void setupUi(QWidget *top);
    /// Sets the translatable texts, in the context "documents".
    void retranslateUi(QWidget *top);

    QGridLayout *gridLayout = nullptr;
    QWidget *topWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *topLeftWidget = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QComboBox *sortKind = nullptr;
    QToolButton *sortOrder = nullptr;
    VqDocumentTreeView *documentTreeView = nullptr;
    QFrame *topRightFrame = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    VqDocumentThumbnailWidget *thumbnailWidget = nullptr;
    QWidget *bottomRightFrame = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QSlider *documentZoomSlider = nullptr;
};
