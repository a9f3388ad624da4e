#include "pdf/VqPopplerParameters.h"

#include <QFile>
#include <QFileInfo>

#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>

#include <memory>

void VqPopplerParameters::ensure(const QString &fontsFolder)
{
    if (globalParams)
        return;
    globalParams = std::make_unique<GlobalParams>();
    // The first page state poppler makes sets up its colour profiles, which
    // it keeps for good, unguarded: made here first, not by several
    // rendering threads at once, which free one another's.
    const PDFRectangle anyPage(0, 0, 1, 1);
    const GfxState firstState(72, 72, &anyPage, 0, false);
    // Without a font folder of the program's own, poppler finds its base fonts through fontconfig.
    if (!fontsFolder.isEmpty() && QFileInfo(fontsFolder).isDir())
        globalParams->setupBaseFonts(QFile::encodeName(fontsFolder).constData());
}

void VqPopplerParameters::free()
{
    globalParams.reset();
}
