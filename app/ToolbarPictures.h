// The small pictures on the main window's toolbar, drawn at run time.
#pragma once

#include <QIcon>

namespace toolbar {

enum class Picture { Open, Close, Save, GenerateKey, Sign, Verify, ExtractDocument, ExtractSignature, Exit, Help };

QIcon icon(Picture picture);

} // namespace toolbar
