/*
 * Decodes both byte strings as file names and passes the argument as a one-element list; an empty
 * program name fails before anything is started.
 */
#include "platform/qt/StartProgram.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace velanu {

bool StartProgram(const std::string& program, const std::string& argument)
{
    if (program.empty()) return false;
    const QByteArray p(program.data(), qsizetype(program.size()));
    const QByteArray a(argument.data(), qsizetype(argument.size()));
    return QProcess::startDetached(QFile::decodeName(p), QStringList{QFile::decodeName(a)});
}

} // namespace velanu
