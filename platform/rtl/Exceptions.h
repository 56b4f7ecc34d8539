#pragma once
// The exception classes the program raises and catches, named as the code reads them.

#include "platform/rtl/Types.h"

#include <stdexcept>

class Exception : public std::runtime_error {
public:
    explicit Exception(const String& msg) : std::runtime_error(msg) {}
    String Message() const { return what(); }
};

#define TOLVIX_EXCEPTION(Name, Base)                                                                         \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    }

TOLVIX_EXCEPTION(EConvertError, Exception);
TOLVIX_EXCEPTION(EStreamError, Exception);
TOLVIX_EXCEPTION(EReadError, EStreamError);
TOLVIX_EXCEPTION(EWriteError, EStreamError);
TOLVIX_EXCEPTION(EFOpenError, EStreamError);
TOLVIX_EXCEPTION(EFCreateError, EStreamError);
TOLVIX_EXCEPTION(EInvalidOperation, Exception);
TOLVIX_EXCEPTION(EAbstractError, Exception);
TOLVIX_EXCEPTION(EOutOfMemory, Exception);
TOLVIX_EXCEPTION(EListError, Exception);
TOLVIX_EXCEPTION(EInvalidGraphicOperation, Exception);
TOLVIX_EXCEPTION(EInvalidGraphic, Exception);
TOLVIX_EXCEPTION(EIniFileException, Exception);
TOLVIX_EXCEPTION(EVariantError, Exception);
TOLVIX_EXCEPTION(EThread, Exception);
TOLVIX_EXCEPTION(EOSError, Exception);
TOLVIX_EXCEPTION(EComponentError, Exception);

#undef TOLVIX_EXCEPTION
