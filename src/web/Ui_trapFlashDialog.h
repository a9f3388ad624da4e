#pragma once

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWebEngineView;
class QWidget;

/// The "Capture Web Content" dialog's layout: the content chooser, the preview,
/// the name field and the create button, top to bottom. It holds no logic; the
/// members, each object-named as it is here, are not owning: the widgets and
/// layouts belong to the dialog given to setupUi.
class Ui_trapFlashDialog final
{
public:
    /// Builds the elements into dialog, which must have no layout yet, then
    /// sets the texts and connects dialog's slots by name.
    void setupUi(QDialog *dialog);
    /// Sets the translatable texts, in the context "trapFlashDialog".
    void retranslateUi(QDialog *dialog);

    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *selectFlashLabel = nullptr;
    QComboBox *flashCombobox = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QWebEngineView *webView = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QLabel *label = nullptr;
    QLineEdit *widgetNameLineEdit = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QPushButton *createWidgetButton = nullptr;
};
