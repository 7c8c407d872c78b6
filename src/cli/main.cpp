// quilmora-cli: the batch command. Reads and checks the command line, then
// hands over to one projection command.

#include <CLI/CLI.hpp>

#include <cmath>
#include <optional>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "cli/batch_command.h"
#include "geometry/aim.h"
#include "params/field_of_view.h"
#include "params/parameter_file.h"
#include "params/parameter_values.h"
#include "textio/real_format.h"
#include "textio/stop.h"

namespace {

using namespace quilmora;
using quilmora::cli::kExitUsage;

constexpr const char* kVersion = "quilmora-cli 1.0";
// Used twice in main: when the parser finds a positional missing, and when one was given as an
// empty text.
constexpr const char* kMissingModels =
    "servono il file DXF di ingresso e quello di uscita: quilmora-cli [opzioni] INPUT OUTPUT";

// Returns the status as well as printing, so a check in main can refuse and leave in one
// statement, return UsageError(...). The text goes to standard error, which keeps standard output
// for the results of a run.
int UsageError(const std::string& text) {
  std::fprintf(stderr, "quilmora-cli: %s\nUsare \"quilmora-cli --help\" per l'elenco delle opzioni.\n",
               text.c_str());
  return kExitUsage;
}

// One real of the system's grammar (leading blanks allowed, nothing after it).
bool ReadOptionReal(const std::string& text, Real& value) {
  // The value is stored before the verdict, so a caller may use it only when the result is true.
  // An error position of 0 means the whole text was read; the finite test then turns away an
  // infinity or a NaN, which the range comparisons of the callers need not consider.
  const ParsedReal parsed = ParseReal(text);
  value = parsed.value;
  return parsed.errorPosition == 0 && std::isfinite(value);
}

// The kind is read as a real and must equal its own floor: 2.5 has floor 2 and is refused, while a
// real with no fraction passes. The range test comes before the cast, because converting a real
// that does not fit the integer type is undefined. The caller's kind is left alone on refusal.
bool ReadKind(const std::string& text, ProjectionKind& kind) {
  Real value = 0;
  if (!ReadOptionReal(text, value) || value != std::floor(value) || value < kFirstKind || value > kLastKind) {
    return false;
  }
  kind = static_cast<ProjectionKind>(value);
  return true;
}

// "H" or "H,V", each a positive number of degrees; V is H when not given.
bool ReadFieldOfView(const std::string& text, FieldOfView& field) {
  // With "90" there is no comma, so find gives npos, the first part is the whole text and the
  // second copies it: 90 by 90. With "90,60" the parts are "90" and "60". With "90,60,30" the
  // second part is "60,30", whose own comma makes the text refused.
  const std::size_t comma = text.find(',');
  const std::string first = text.substr(0, comma);
  const std::string second = comma == std::string::npos ? first : text.substr(comma + 1);
  if (second.find(',') != std::string::npos) return false;
  Real h = 0, v = 0;
  if (ReadTolerance(first, h) != ValueRefusal::None || ReadTolerance(second, v) != ValueRefusal::None) return false;
  // ReadTolerance accepting a text does not prove the angle positive, so zero is refused here. As
  // h and v start at 0, a value left unset is refused too. The caller's field is written after
  // this test, never half filled.
  if (!(h > 0) || !(v > 0)) return false;
  field = {true, h, v};
  return true;
}

// Builds the kind table that opens the help footer. The names come from ProjectionKindName, which
// the summary of a run also uses, so a kind reads the same in both places.
std::string KindList() {
  std::string list = "Tipi di proiezione (-k):\n";
  for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
    // Two blanks, a number padded to two places and two blanks make 6 characters, 7 bytes with the
    // terminator. A number of three digits would still just fit; snprintf cuts anything longer
    // instead of writing past the end.
    char number[8];
    std::snprintf(number, sizeof number, "  %2d  ", kind);
    list += number;
    list += ProjectionKindName(kind);
    list += '\n';
  }
  return list;
}

}  // namespace

// Works in three stages: declare the options, parse, then move the checked values into a request
// and run it. The variables bound to options must live until the parse is over, since the library
// stores the results through references to them. A refused value returns before RunBatchCommand is
// called, so a usage error found here starts no job.
int main(int argc, char** argv) {
  CLI::App app("Proietta un modello 3D DXF con una delle dodici proiezioni curvilinee di Quilmora e "
               "scrive il modello deformato in un nuovo file DXF 3D.\n"
               "Il file storico (.hst) si aggiorna accanto a INPUT; il file parametri (.prp) e, con -l, "
               "il file dei punti (.cdr) si scrivono accanto a OUTPUT.",
               "quilmora-cli");
  // The library prints its own English words in the help; these labels replace them by key. The
  // empty one for REQUIRED removes the mark beside the two positionals, whose usage line already
  // shows them.
  app.get_formatter()->label("Usage", "Uso");
  app.get_formatter()->label("OPTIONS", "OPZIONI");
  app.get_formatter()->label("Positionals", "Argomenti");
  app.get_formatter()->label("REQUIRED", "");
  app.get_formatter()->column_width(26);
  // Defaults are copied into an option when it is added, so this must come before the flags and
  // options below, or they would appear under the library's own heading. INPUT and OUTPUT choose
  // another group for themselves.
  app.option_defaults()->group("Opzioni");
  app.set_help_flag("-h,--help", "Mostra questo aiuto ed esce");
  app.set_version_flag("--version", kVersion, "Mostra la versione ed esce");
  // The footer is put together at each start, whether or not help is asked for. It repeats in
  // words the statuses of batch_command.h and the limits checked further down, so a change to
  // either must be made here too. The 130 and 143 for a stop by the user are 128 plus the signal's
  // number, 2 for SIGINT and 15 for SIGTERM.
  app.footer(KindList() +
             "\nI parametri partono dai valori iniziali, poi da --params oppure dal file parametri "
             "accanto a OUTPUT, se esiste; le opzioni -k, -c, -r e quelle della direzione di vista li "
             "sostituiscono.\n"
             "Modo curve (--curves): ogni lato diritto si divide finché la spezzata scritta resta entro la "
             "tolleranza dalla curva proiettata esatta; le linee divise diventano polilinee 3D, le facce "
             "i loro lati visibili (--faces outline), una mesh poligonale (mesh) o una griglia di 3Dfacce "
             "(grid), fitta quanto la tolleranza chiede in ogni direzione; ciò che sta dietro l'occhio si "
             "taglia o si tralascia. I blocchi inseriti "
             "(anche annidati e in serie) e le quote si esplodono; lo spessore diventa facce; le MLINE "
             "diventano le linee dei loro elementi, i tratteggi i soli contorni; lo spazio carta, le VIEWPORT "
             "e le entità non proiettabili (3DSOLID, REGION, immagini...) si copiano invariate e il riepilogo "
             "le conta; un blocco che contiene sé stesso ferma il programma (errore 220), e così un blocco che "
             "produrrebbe più entità di quante --max-entities ne concede (errore 221), prima di scriverle.\n"
             "Stato di uscita: 0 elaborazione eseguita (anche con punti non trasformati); 64 uso errato "
             "o valore non valido (anche un tipo di proiezione fuori da 1-12 letto da un file parametri, o un "
             "file parametri vuoto o incompleto); 65 INPUT è un DXF binario o un disegno DWG (va salvato come "
             "DXF di testo), oppure un modello tronco (senza EOF, o chiuso da un Ctrl-Z prima dell'EOF): "
             "elaborato e scritto fin dove arriva, con un avviso che nomina l'ultima riga letta; "
             "66 INPUT o file di --params inesistente, o un nome che non è un file (cartella, FIFO, "
             "dispositivo); 73 OUTPUT uguale a INPUT, o un file del lavoro (.prp, .cdr, .hst, immagine) che è "
             "INPUT con un altro nome, OUTPUT esistente senza "
             "--force o non creabile, oppure immagine di --picture non scrivibile; 130 interrotto con Ctrl-C "
             "(143 con SIGTERM: il lavoro si ferma in ordine, un secondo Ctrl-C chiude subito); altrimenti il "
             "numero dell'errore non recuperabile.\n"
             "Direzione di vista (--yaw, --pitch, --roll oppure --look-at, in entrambi i modi): l'occhio in "
             "PV guarda lungo f = (sin ψ cos θ, cos ψ cos θ, sin θ) invece che lungo +Y, con ψ l'imbardata (da "
             "+Y verso +X), θ il beccheggio (positivo in alto) e φ il rollio (positivo inclinando l'alto "
             "dell'occhio verso destra: la scena gira in senso antiorario nell'immagine); ogni punto P si porta "
             "nel riferimento della vista, P' = PV + ((P-PV)·r, (P-PV)·f, (P-PV)·u), e si proietta come prima. "
             "Con --look-at X,Y,Z, d = punto - PV: ψ = atan2(dx, dy), θ = atan2(dz, hypot(dx, dy)), il "
             "rollio da --roll; un punto che coincide con PV è un errore d'uso. La "
             "direzione si salva nel file parametri e torna alla prossima elaborazione.\n"
             "OUTPUT, il file dei punti e il file dei parametri si scrivono sotto un nome provvisorio nella loro "
             "cartella (.NOME.XXXXXX) e prendono il nome solo quando sono completi: se il lavoro si ferma, il "
             "file provvisorio si cancella e il file che aveva quel nome resta com'era, e il messaggio lo dice. "
             "Un file sostituito conserva i permessi; un collegamento simbolico resta e si sostituisce il file a "
             "cui punta. Se la cartella non accetta file nuovi ma il file esiste ed è scrivibile, si riscrive sul "
             "posto e il comando lo dice.\n"
             "\nCon --picture FILE si scrive anche l'immagine del modello di uscita (il suo piano XY): SVG, PDF "
             "o PNG secondo l'estensione; ogni layer è un gruppo dell'SVG con il nome del layer. I colori sono "
             "quelli del modello (del layer, numeri da 1 a 255, colori veri; il 7 nero su bianco); i layer spenti o "
             "congelati e i lati invisibili non si disegnano. --picture-size è la larghezza del PNG in pixel "
             "(predefinita 2000, l'altezza secondo il disegno) oppure la pagina dell'SVG e del PDF: A4, A3 "
             "(orizzontali) o LARGHEZZAxALTEZZA in millimetri (predefinita A4); il disegno vi sta con un "
             "margine. Un disegno molto grande si sfoltisce a ciò che si vede, e il comando lo dice. L'immagine "
             "si scrive in un file nuovo nella stessa cartella e prende il nome solo quando è completa: se non "
             "riesce, il comando dice quale operazione è fallita e perché, e un'immagine che aveva già quel nome "
             "resta com'era.");
  // Without this an unknown argument would end the parse with a general error. Kept as extras, the
  // arguments can be looked at after the parse and the message can name the one at fault.
  app.allow_extras();

  // Numbers are bound as plain text, not as numeric types, so that the program's own readers
  // decide the grammar and each refusal gets its own message instead of the library's.
  std::string input, output, kindText, centreText, radiusText, parameterFile;
  bool listing = false, force = false;
  // A name without a dash makes a positional, and positionals fill in the order they are added, so
  // INPUT must stay ahead of OUTPUT. Being required, a missing one ends the parse with
  // RequiredError.
  for (auto [name, target, text] : {std::tuple{"INPUT", &input, "File DXF del modello 3D di partenza"},
                                    std::tuple{"OUTPUT", &output, "File DXF del modello 3D da creare"}}) {
    app.add_option(name, *target, text)->group("Argomenti")->type_name("")->required();
  }
  // The option pointers are kept because they tell, after the parse, whether the option was on the
  // command line. The bound text alone could not: an absent option and one given an empty value
  // both leave it empty.
  CLI::Option* kindOption = app.add_option("-k,--kind", kindText, "Tipo di proiezione, da 1 a 12")->type_name("N");
  CLI::Option* centreOption =
      app.add_option("-c,--centre", centreText, "Centro di proiezione")->type_name("X,Y,Z");
  CLI::Option* radiusOption =
      app.add_option("-r,--radius", radiusText, "Raggio, maggiore di zero")->type_name("R");
  CLI::Option* parameterOption =
      app.add_option("-p,--params", parameterFile, "Carica prima i parametri da FILE (.prp)")->type_name("FILE");
  app.add_flag("-l,--listing", listing, "Scrive il file dei punti (.cdr) accanto a OUTPUT");
  app.add_flag("-f,--force", force, "Sostituisce un file OUTPUT esistente");
  std::string pictureFile, pictureSizeText;
  bool pictureFrame = false;
  CLI::Option* pictureOption =
      app.add_option("--picture", pictureFile, "Scrive l'immagine del modello di uscita (.svg, .pdf, .png)")
          ->type_name("FILE");
  CLI::Option* pictureSizeOption =
      app.add_option("--picture-size", pictureSizeText, "Larghezza PNG in pixel, o pagina: A4, A3, LxA in mm")
          ->type_name("SIZE");
  app.add_flag("--picture-frame", pictureFrame, "Disegna nell'immagine la cornice del tipo di proiezione");
  // Several options below make sense only in this mode. That is checked after the parse, so
  // --curves may stand before or after the options that depend on it.
  bool curves = false;
  std::string toleranceText;
  app.add_flag("--curves", curves,
               "Modo curve: segue le curve dell'immagine entro la tolleranza invece di proiettare "
               "i soli punti del modello; nelle cilindriche disegna lungo l'asse fino a 75° dal centro "
               "della fascia (circa 3,7 raggi)");
  CLI::Option* toleranceOption =
      app.add_option("--tolerance", toleranceText,
                     "Con --curves: la massima distanza, nel piano XY del modello di uscita, fra quanto si "
                     "scrive e la curva proiettata esatta; in unità del disegno (valore predefinito: il "
                     "raggio diviso 1000; al minimo 0.000001)")
          ->type_name("T");
  bool flat = false;
  app.add_flag("--flat", flat,
               "Con --curves: scrive l'immagine piana, con Z 0 invece della profondità, per i programmi CAD "
               "2D e i plotter");
  std::string facesText;
  CLI::Option* facesOption =
      app.add_option("--faces", facesText,
                     "Con --curves: come si scrivono le facce (3DFACE, SOLID, mesh, spessori): outline i soli "
                     "lati visibili come linee e polilinee (predefinito), mesh una mesh poligonale per "
                     "entità, grid una griglia di 3DFACE")
          ->type_name("grid|mesh|outline");
  std::string fieldText;
  CLI::Option* fieldOption =
      app.add_option("--field-of-view", fieldText,
                     "Con --curves: il campo visivo in gradi (V uguale a H se manca); ciò che sta fuori si "
                     "taglia. Tipi 1 e 2: il cono di apertura H attorno alla direzione di vista (fino a 180). "
                     "Tipi da 3 a 5: H il giro attorno all'asse verticale (fino a 360), V l'angolo lungo "
                     "l'asse (fino a 178,85); tipi da 6 a 8: H l'angolo lungo l'asse orizzontale (fino a "
                     "178,85), V il giro attorno all'asse (fino a 360). Tipi da 9 a 12: H l'angolo sul "
                     "cerchio orizzontale, V su quello verticale (fino a 180)")
          ->type_name("H[,V]");
  std::string maxEntitiesText;
  CLI::Option* maxEntitiesOption =
      app.add_option("--max-entities", maxEntitiesText,
                     "Con --curves: quante entità possono produrre in tutto i blocchi esplosi (predefinito "
                     "50000000; 0 nessun limite); oltre, il programma si ferma prima di scriverle (errore 221)")
          ->type_name("N");
  std::string threadsText;
  CLI::Option* threadsOption =
      app.add_option("--threads", threadsText,
                     "Quanti thread lavorano le entità del modo curve e disegnano l'immagine PNG, da 1 a 256 "
                     "(predefinito: uno per ogni core della macchina; 1 il solo thread del programma); i file "
                     "scritti sono gli stessi byte per byte. Il modo normale proietta sempre su un thread")
          ->type_name("N");
  std::string yawText, pitchText, rollText, lookAtText;
  CLI::Option* yawOption =
      app.add_option("--yaw", yawText,
                     "Direzione di vista: imbardata in gradi, da +Y verso +X come una rotta (da -360 a 360)")
          ->type_name("DEG");
  CLI::Option* pitchOption =
      app.add_option("--pitch", pitchText, "Direzione di vista: beccheggio in gradi, positivo verso l'alto "
                                           "(da -90 a 90)")
          ->type_name("DEG");
  CLI::Option* rollOption =
      app.add_option("--roll", rollText,
                     "Direzione di vista: rollio in gradi, positivo inclinando l'alto dell'occhio verso la sua "
                     "destra (da -360 a 360)")
          ->type_name("DEG");
  CLI::Option* lookAtOption =
      app.add_option("--look-at", lookAtText,
                     "Direzione di vista verso il punto X,Y,Z: ne vengono imbardata e beccheggio (non con --yaw "
                     "o --pitch)")
          ->type_name("X,Y,Z");
  std::string hiddenText;
  CLI::Option* hiddenOption =
      app.add_option("--hidden-lines", hiddenText,
                     "Con --curves: le linee che l'occhio non vede, dietro le facce del modello: remove le "
                     "toglie, layer le scrive sul layer <layer>-NASCOSTE, tratteggiate; le facce si scrivono "
                     "come i loro lati visibili, pareti curve e mesh come il loro contorno (serve la libreria "
                     "libembree3-3: senza, errore 222)")
          ->type_name("remove|layer");
  bool guides = false;
  app.add_flag("--guides", guides,
               "Con --curves: aggiunge le guide prospettiche, su layer propri dietro il modello: orizzonte "
               "(GUIDE-ORIZZONTE), verticale principale (GUIDE-VERTICALE), punti di fuga degli assi e delle "
               "direzioni principali dei lati del modello (GUIDE-FUGHE), reticolo di angoli uguali "
               "(GUIDE-RETICOLO) e cornice del tipo (GUIDE-CORNICE)");
  std::string guideStepText;
  CLI::Option* guideStepOption =
      app.add_option("--guides-step", guideStepText,
                     "Con --guides: il passo del reticolo in gradi, da 1 a 90 (valore predefinito: 10)")
          ->type_name("DEG");

  // The order of the handlers matters: the types caught first all derive from ParseError, so the
  // general handler must stay last or it would take help and version requests for errors. For
  // those two, exit prints the text and gives status 0. Help is dealt with before required
  // arguments are checked, so --help works without INPUT and OUTPUT.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::RequiredError&) {
    return UsageError(kMissingModels);
  } catch (const CLI::ArgumentMismatch&) {
    return UsageError("manca il valore di un'opzione.");
  } catch (const CLI::ParseError&) {
    return UsageError("riga di comando non valida.");
  }

  // The first extra decides the message and ends the command. One that starts with a dash and has
  // more after it is called an unknown option, so a stray "-5" is too; a lone "-" or a third file
  // name is called an argument too many.
  for (const std::string& extra : app.remaining()) {
    if (extra == "--") continue;
    if (extra.size() > 1 && extra[0] == '-') return UsageError("opzione sconosciuta: " + extra);
    return UsageError("argomento in eccesso: " + extra);
  }
  // The parser's requirement is that the two names were given, not that they hold any text, so an
  // empty argument is caught here.
  if (input.empty() || output.empty()) return UsageError(kMissingModels);

  // Fields not assigned below keep the defaults of the request. The kind, centre, radius and view
  // angles are set only when their option was given, which leaves room for the values of a
  // parameter file.
  cli::BatchRequest request;
  request.input = input;
  request.output = output;
  request.listing = listing;
  request.force = force;
  // This block must stay ahead of the field of view check, which reads request.kind to find the
  // bound that applies.
  if (*kindOption) {
    ProjectionKind kind = 0;
    if (!ReadKind(kindText, kind)) return UsageError("Dati errati per il Tipo di proiezione: un intero da 1 a 12.");
    request.kind = kind;
  }
  if (*centreOption) {
    Point3 centre;
    // Only a number too large has a message of its own; the remaining refusals share the one that
    // shows the expected form X,Y,Z.
    switch (ReadCentre(centreText, centre)) {
      case ValueRefusal::None: break;
      case ValueRefusal::TooLarge: return UsageError(kCentreTooLarge);
      default: return UsageError(std::string(kCentreNotANumber) + ": X,Y,Z.");
    }
    request.centre = centre;
  }
  if (*radiusOption) {
    Real radius = 0;
    // The refusals are listed one by one without a default, so a compiler that checks switches
    // over enumerations can point here when a new one is added.
    switch (ReadRadius(radiusText, radius)) {
      case ValueRefusal::None: break;
      case ValueRefusal::NotANumber: return UsageError(kRadiusNotANumber);
      case ValueRefusal::NotPositive: return UsageError(kRadiusNotPositive);
      case ValueRefusal::TooLarge: return UsageError(kRadiusTooLarge);
      case ValueRefusal::TooSmall: return UsageError(kRadiusNotPositive);  // never for a radius
    }
    request.radius = radius;
  }
  if (*toleranceOption) {
    // An option that would have no effect is refused, not ignored, so the user learns that the run
    // would not have been the one asked for. The other options tied to --curves follow the same
    // rule.
    if (!curves) return UsageError("--tolerance vale solo con --curves.");
    // Here, unlike in the dialog, an empty text is no tolerance at all.
    Real tolerance = 0;
    const ValueRefusal refusal = ReadTolerance(toleranceText, tolerance);
    if (refusal == ValueRefusal::TooLarge) return UsageError(kToleranceTooLarge);
    if (refusal == ValueRefusal::TooSmall) return UsageError(kToleranceTooSmall);
    // Takes what the two tests above leave: a text that is not a number, and a value read without
    // refusal that is still not above zero. Writing it as not greater than zero would refuse a NaN
    // as well.
    if (refusal != ValueRefusal::None || !(tolerance > 0)) {
      return UsageError("Dati errati per la Tolleranza: un numero positivo.");
    }
    request.tolerance = tolerance;
  }
  if (flat && !curves) return UsageError("--flat vale solo con --curves.");
  if (*facesOption) {
    if (!curves) return UsageError("--faces vale solo con --curves.");
    const std::optional<FaceOutput> faces = ReadFaceOutput(facesText);
    if (!faces) return UsageError("Dati errati per --faces: grid, mesh oppure outline.");
    request.faces = *faces;
  }
  if (*fieldOption) {
    if (!curves) return UsageError("--field-of-view vale solo con --curves.");
    // Reads straight into the request, which is harmless on refusal because the function writes
    // its result only on success and the command ends here anyway.
    if (!ReadFieldOfView(fieldText, request.fieldOfView)) {
      return UsageError("Dati errati per --field-of-view: uno o due angoli in gradi, maggiori di zero (H oppure H,V).");
    }
    // The kind's bound when it is given; the kind in effect may also come
    // from a parameter file, which the job checks again.
    if (const std::optional<std::string> beyond = FieldOfViewBeyond(request.fieldOfView, request.kind)) {
      return UsageError(*beyond);
    }
  }
  if (*maxEntitiesOption) {
    if (!curves) return UsageError("--max-entities vale solo con --curves.");
    const std::optional<std::uint64_t> limit = ReadEntityLimit(maxEntitiesText);
    // Tests whether a number was read, not its value: 0 is a valid answer and, as the help says,
    // means no limit.
    if (!limit) return UsageError(kEntityLimitNotANumber);
    request.maxEntities = *limit;
  }
  // Not tied to --curves, because the same number also sets the threads that draw the picture in
  // WritePicture.
  if (*threadsOption) {
    std::int32_t threads = 0;
    // The range is tested while the number is still signed. Converted first, -1 would become a
    // huge unsigned count.
    if (!ParseIntegerWord(threadsText, threads) || threads < 1 || threads > 256) {
      return UsageError("Dati errati per --threads: un numero intero da 1 a 256.");
    }
    request.threads = static_cast<unsigned>(threads);
  }
  // The aim's angles; a yaw and a roll beyond a whole turn either way
  // would be the same view.
  for (auto [option, text, target, least, most, name] :
       {std::tuple{yawOption, &yawText, &request.yaw, Real{-360}, Real{360}, "--yaw"},
        std::tuple{pitchOption, &pitchText, &request.pitch, kLeastPitch, kMostPitch, "--pitch"},
        std::tuple{rollOption, &rollText, &request.roll, Real{-360}, Real{360}, "--roll"}}) {
    // An angle that was not given leaves its field of the request untouched, which differs from
    // giving 0: --yaw 0 is assigned like any other angle. The tuples hold pointers, so the write
    // at the end of the loop reaches the request itself.
    if (!*option) continue;
    Real degrees = 0;
    // Both ends are allowed: --yaw 360 passes and --yaw 360.5 is refused.
    if (!ReadOptionReal(*text, degrees) || degrees < least || degrees > most) {
      // The limits are cast to int because to_string would print a real as 360.000000. The cast
      // drops a fraction, so the message is exact only while the limits are whole numbers.
      return UsageError(std::string("Dati errati per ") + name + ": un angolo in gradi da " +
                        std::to_string(static_cast<int>(least)) + " a " + std::to_string(static_cast<int>(most)) +
                        ".");
    }
    *target = degrees;
  }
  if (*lookAtOption) {
    // A target point already fixes yaw and pitch, so giving either beside it would be a
    // contradiction. Roll is not fixed by a point and stays allowed.
    if (*yawOption || *pitchOption) {
      return UsageError("--look-at non vale con --yaw o --pitch: la direzione di vista viene dal punto da guardare.");
    }
    Point3 target;
    // ReadCentre serves as a reader of three coordinates here. Whether the point coincides with
    // the centre of projection is not tested, since the centre may come from a parameter file; the
    // job reports that case as TargetAtCentre, which RunBatchCommand also turns into a usage
    // status.
    if (ReadCentre(lookAtText, target) != ValueRefusal::None) {
      return UsageError("Dati errati per --look-at: X,Y,Z del punto da guardare, tre numeri.");
    }
    request.lookAt = target;
  }
  if (*hiddenOption) {
    if (!curves) return UsageError("--hidden-lines vale solo con --curves.");
    const std::optional<HiddenLines> hidden = ReadHiddenLines(hiddenText);
    if (!hidden) return UsageError("Dati errati per --hidden-lines: remove oppure layer.");
    request.hidden = *hidden;
  }
  if (guides && !curves) return UsageError("--guides vale solo con --curves.");
  if (*guideStepOption) {
    // Asking for --guides is enough: the line before has already refused guides without --curves.
    if (!guides) return UsageError("--guides-step vale solo con --guides.");
    Real step = 0;
    // The range is written as a negated "inside" test, so a NaN, for which both comparisons are
    // false, is refused along with 0.5 or 91.
    if (!ParseRealWord(guideStepText, step) || !(step >= 1 && step <= 90)) {
      return UsageError("Dati errati per --guides-step: un angolo in gradi da 1 a 90.");
    }
    request.guideStep = step;
  }
  request.guides = guides;
  request.curves = curves;
  request.flat = flat;
  if (*parameterOption) {
    // An empty name is refused here, so it cannot pass for a parameter file the user chose.
    if (parameterFile.empty()) return UsageError("manca il nome del file parametri.");
    request.parameterFile = parameterFile;
  }
  // Stays empty without --picture, and RunBatchCommand then passes no picture builder to the job
  // and writes no image.
  std::optional<cli::PictureRequest> picture;
  if (*pictureOption) {
    // The format comes from the file name and must be known before the size is read, since it
    // decides what a size means: a width in pixels for PNG, a page for SVG and PDF.
    const std::optional<picture::PictureFormat> format = picture::PictureFormatOf(pictureFile);
    if (!format) {
      return UsageError("formato dell'immagine non riconosciuto: \"" + pictureFile +
                        "\"; il nome deve finire con .svg, .pdf o .png.");
    }
    picture.emplace();
    picture->file = pictureFile;
    picture->format = *format;
    picture->frame = pictureFrame;
    // The size is read only when its option was given; otherwise the default of PictureRequest
    // stays.
    if (*pictureSizeOption && !picture::ReadPictureSize(pictureSizeText, *format, picture->size)) {
      return UsageError(*format == picture::PictureFormat::Png
                            ? "dimensione dell'immagine non valida: \"" + pictureSizeText +
                                  "\"; per il PNG è la larghezza in pixel, da 16 a 16384."
                            : "dimensione della pagina non valida: \"" + pictureSizeText +
                                  "\"; per SVG e PDF: A4, A3 oppure LARGHEZZAxALTEZZA in millimetri, da 10 a "
                                  "5000.");
    }
  } else if (*pictureSizeOption || pictureFrame) {
    return UsageError("--picture-size e --picture-frame valgono solo con --picture FILE.");
  }
  // Declared outside the lambda because CatchFailure returns just the failure, if there was one;
  // the status of a run that came to its end travels through this variable.
  int status = 0;
  // A stop can arrive in two ways: as an outcome that RunBatchCommand handles itself, or as a
  // failure that leaves it and is caught here. Both are printed by PrintBatchStop and give the
  // failure number as exit status, so a script sees no difference. A status keeps only its low 8
  // bits on POSIX systems; the 220 and 221 named in the help fit.
  if (const std::optional<Failure> failure = CatchFailure([&] { status = cli::RunBatchCommand(request, picture); })) {
    cli::PrintBatchStop(*failure);
    return failure->failureNumber;
  }
  return status;
}
