/*
 * Builds one pen or marker page and fills its two colour rows, one painted white and one black.
 * The constructor creates the static form first, then paints the backgrounds, then lets fillRow()
 * extend each row with further pickers and record them. A picker's position in the recorded list
 * is what the controller later uses to tell which colour was changed, so the order of appending
 * matters.
 */
#include "preferences/VqBrushPropertiesFrame.h"

#include "preferences/VqPreferencesController.h"
#include "preferences/VqPreferencesFormParts.h"
#include "foundation/VqSettings.h"
#include "gui/VqColorPicker.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

namespace VqBrushPropertiesFrameParts {

// Fills one colour row: picker 0 holds the first colour of the full list only,
// the others cycle through the whole list from the selected colour they edit.
void fillRow(QList<VqColorPicker *> &pickers, VqColorPicker *firstPicker, QFrame *rowFrame, QHBoxLayout *rowLayout,
             const char *nameFormat, const QList<QColor> &colors, const QList<QColor> &selectedColors,
             VqPreferencesController *controller)
{
    // mid(0, 1) yields an empty list when colors is empty, so no entry is read out of range. This
    // picker is not connected to the controller here.
    firstPicker->setColors(colors.mid(0, 1));
    firstPicker->setSelectedColorIndex(0);
    pickers.append(firstPicker);
    // Starts at 1 because picker 0 comes from the form; appending that one first keeps list
    // position and selected colour index equal.
    for (int i = 1; i < VqSettings::colorPaletteSize; ++i) {
        auto *picker = VqPreferencesFormParts::colorPicker(rowFrame, "");
        picker->setObjectName(QString::fromLatin1(nameFormat).arg(i));
        rowLayout->addWidget(picker);
        picker->setColors(colors);
        // value(i) gives an invalid colour when selectedColors is too short, and indexOf() gives
        // -1 for a colour that is not in the list.
        picker->setSelectedColorIndex(int(colors.indexOf(selectedColors.value(i))));
        pickers.append(picker);
        // Connected after the index is set, so filling the row cannot report a choice to the
        // controller.
        if (controller)
            QObject::connect(picker, SIGNAL(colorSelected(QColor)), controller, SLOT(colorSelected(QColor)));
    }
}

} // namespace VqBrushPropertiesFrameParts

VqBrushPropertiesFrame::VqBrushPropertiesFrame(QFrame *host, const QList<QColor> &lightBackgroundColors,
                                               const QList<QColor> &darkBackgroundColors,
                                               const QList<QColor> &lightBackgroundSelectedColors,
                                               const QList<QColor> &darkBackgroundSelectedColors,
                                               VqPreferencesController *controller)
{
    // Creates the frames, layouts and first pickers used below, so it has to run first.
    setupUi(host);

    QPalette lightPalette = QApplication::palette();
    lightPalette.setColor(QPalette::Window, Qt::white);
    lightBackgroundFrame->setPalette(lightPalette);
    lightBackgroundFrame->setAutoFillBackground(true);

    QPalette darkPalette = QApplication::palette();
    darkPalette.setColor(QPalette::Window, Qt::black);
    darkPalette.setColor(QPalette::WindowText, Qt::white);
    darkPalette.setColor(QPalette::ButtonText, Qt::white);
    darkBackgroundFrame->setPalette(darkPalette);
    darkBackgroundFrame->setAutoFillBackground(true);
    darkBackgroundLabel->setPalette(darkPalette);

    VqBrushPropertiesFrameParts::fillRow(lightBackgroundColorPickers, lightBackgroundColorPicker0, lightBackgroundFrame,
                                         lightBackgroundLayout, "penLightBackgroundColor%1", lightBackgroundColors,
                                         lightBackgroundSelectedColors, controller);
    VqBrushPropertiesFrameParts::fillRow(darkBackgroundColorPickers, darkBackgroundColorPicker0, darkBackgroundFrame,
                                         darkBackgroundLayout, "penDarkBackgroundColor%1", darkBackgroundColors,
                                         darkBackgroundSelectedColors, controller);
}

VqBrushPropertiesFrame::~VqBrushPropertiesFrame() = default;
