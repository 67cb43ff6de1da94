/*
 * Maps an errno value to a fixed message for the user, with codes that mean the same thing to the
 * user sharing one text.
 */
#include "platform/SystemError.h"

#include <cerrno>

namespace SystemError {

QString Text(int code) {
    switch (code) {
    // The disk, the user's quota, or the largest file the user may write is full.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问该文件的权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的，无法写入");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分不是文件夹");
    case EISDIR:
        return QStringLiteral("该名称是一个文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EIO:
        return QStringLiteral("读写磁盘出错");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同时打开的文件太多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被另一个程序使用");
    // Any code not listed, 0 included, gets the generic text with the number filled in by arg.
    default:
        return QStringLiteral("系统错误（代码%1）").arg(code);
    }
}

} // namespace SystemError
