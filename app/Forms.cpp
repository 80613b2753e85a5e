#include "app/Forms.h"

#include "app/UnitAbout.h"
#include "app/UnitUtama.h"
#include "keys/UnitKeyFile.h"
#include "keys/UnitKeyGeneration.h"
#include "signing/UnitSigning.h"
#include "signing/UnitSigningResult.h"
#include "verification/UnitVerification.h"
#include "verification/UnitVerificationResult.h"

void createForms()
{
    // The order is fixed: a window's constructor may reach the ones made before it.
    Form_Utama = new TForm_Utama;
    Form_KeyGeneration = new TForm_KeyGeneration;
    Form_FileSigning = new TForm_FileSigning;
    Form_FileVerification = new TForm_FileVerification;
    Form_VerificationResult = new TForm_VerificationResult;
    Form_KeyFile = new TForm_KeyFile;
    Form_SigningResult = new TForm_SigningResult;
    Form_About = new TForm_About;
}
