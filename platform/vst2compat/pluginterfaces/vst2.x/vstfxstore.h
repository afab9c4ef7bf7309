// Program (.fxp) and bank (.fxb) chunk structures, written from the published file layout.
// Every multi-byte field is stored big-endian in files; callers swap bytes themselves.
// Included inside a namespace by the VST3 wrapper, so it must stay self-contained.
#pragma once

#include <cstdint>

#define cMagic 'CcnK'
#define fMagic 'FxCk'
#define bankMagic 'FxBk'
#define chunkPresetMagic 'FPCh'
#define chunkBankMagic 'FBCh'

enum
{
    kFxProgramVersion = 1,
    kFxBankVersion = 2
};

#pragma pack(push, 8)

struct fxProgram
{
    int32_t chunkMagic;   // 'CcnK'
    int32_t byteSize;     // size of the rest of the chunk, from fxMagic on
    int32_t fxMagic;      // 'FxCk' (parameters) or 'FPCh' (opaque chunk)
    int32_t version;
    int32_t fxID;         // four-character plug-in code
    int32_t fxVersion;
    int32_t numParams;
    char prgName[28];

    union
    {
        float params[1];
        struct
        {
            int32_t size;
            char chunk[1];
        } data;
    } content;
};

struct fxBank
{
    int32_t chunkMagic;   // 'CcnK'
    int32_t byteSize;
    int32_t fxMagic;      // 'FxBk' (programs) or 'FBCh' (opaque chunk)
    int32_t version;
    int32_t fxID;
    int32_t fxVersion;
    int32_t numPrograms;
    int32_t currentProgram; // version 2 and later
    char future[124];

    union
    {
        fxProgram programs[1];
        struct
        {
            int32_t size;
            char chunk[1];
        } data;
    } content;
};

#pragma pack(pop)

static_assert (sizeof (int32_t) == 4, "chunk fields are 32-bit");
