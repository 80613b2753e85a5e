// Window tests: the main window's document commands that Sign and Verify disable and their
// CANCEL re-enables, buttons and menu items alike.
#pragma once

#include "app/UnitUtama.h"

#include <QAction>
#include <QList>
#include <QWidget>

inline QList<QObject*> documentCommands()
{
    TForm_Utama* m = Form_Utama;
    return {m->btSigning, m->Sign,          m->btVerify,      m->Verify,    m->btExtractDoc,
            m->ExtractDocument, m->btExtractSign, m->ExtractSignature, m->btOpen, m->OpenFile};
}

inline bool isEnabled(QObject* control)
{
    if (auto* widget = qobject_cast<QWidget*>(control))
        return widget->isEnabled();
    return qobject_cast<QAction*>(control)->isEnabled();
}
