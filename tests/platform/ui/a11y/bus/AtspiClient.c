/* A screen reader's view of a program, for the end-to-end tests: starts the program, waits for it
 * on the accessibility bus, then follows a script: prints the tree, types keys, works objects
 * through the bus (actions, focus requests) and prints the events that answer, each awaited
 * within one deadline for the whole run.
 *
 * Usage: a11y_client [--report FILE] SCRIPT SECONDS APPLICATION PROGRAM [ARGUMENT...]
 *   APPLICATION is a pattern for its name. Writes to FILE (else standard output, which the bus's own daemons share). Reports "not found"
 *   and ends with 2 when APPLICATION does not show up within SECONDS; ends with 1 when something
 *   awaited does not come; 0 when the script ran through and the program, if it ended, ended well.
 *   The program is ended when the client gives up or the script ends with it running.
 *
 * The script, one command a line (words quoted as in the shell, # starts a comment). NAME is a
 * pattern (* and ?) for an object's name; the first object in the tree, depth first, that matches
 * is meant.
 *   tree [relative] [NAME]      prints the tree (of the object, else of the program): role, name,
 *                               description, states, rectangle, relations, actions; relative:
 *                               each window's rectangle at 0,0, its objects' from the window's corner,
 *                               "nowhere" for an empty one
 *   until ROLE NAME [STATE|-STATE...]  waits for such an object with (and without) those states
 *   idle                        waits until nothing in the tree is busy
 *   type XDOTOOL-ARGUMENT...    runs xdotool beside (the reader answers keys while they wait),
 *                               once the one before has ended
 *   await TYPE NAME [DETAIL]    waits for the next event of TYPE from such an object (with that
 *                               detail: a state's new value); "key" for a key the reader saw,
 *                               named by its text; an announcement is printed with its text
 *   absent TYPE NAME            prints every such event that came so far
 *   click NAME                  does the object's first action
 *   focus NAME                  asks the object to take the focus
 *   ended                       waits for the program to end */

#include <atspi/atspi.h>
#include <glib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

typedef struct {
    gchar* Type;
    gchar* Role;
    gchar* Name;
    gint Detail1;
    gchar* Text; /* what an announcement reads out; NULL for the others */
} TEvent;

static FILE* Out;
static GPtrArray* Events;
static gint64 Deadline;
static GPid Child;
static gboolean ChildEnded;
static gint ChildStatus;
static AtspiAccessible* App;
static guint Seen; /* events up to here were awaited already */
static gboolean Typing; /* an xdotool runs */

static void OnEvent(AtspiEvent* E, void* Data) {
    TEvent* R = g_new0(TEvent, 1);
    R->Type = g_strdup(E->type);
    R->Role = E->source ? atspi_accessible_get_role_name(E->source, NULL) : g_strdup("");
    R->Name = E->source ? atspi_accessible_get_name(E->source, NULL) : g_strdup("");
    if (!R->Name) R->Name = g_strdup("");
    R->Detail1 = E->detail1;
    if (G_VALUE_HOLDS_STRING(&E->any_data) && g_str_has_prefix(E->type, "object:announcement"))
        R->Text = g_value_dup_string(&E->any_data);
    if (getenv("A11Y_CLIENT_TRACE"))
        fprintf(stderr, "[%s %s \"%s\" %d]\n", R->Type, R->Role, R->Name, R->Detail1);
    g_ptr_array_add(Events, R);
    g_boxed_free(ATSPI_TYPE_EVENT, E);
}

/* Keys reach the program through the screen reader first: Insert and x are the reader's own
 * (taken), the others pass. */
static gboolean Taken(const AtspiDeviceEvent* K) {
    return K->id == 0xFF63 || K->id == 'x';
}

static gboolean OnKey(AtspiDeviceEvent* K, void* Data) {
    if (K->type == ATSPI_KEY_PRESSED_EVENT) {
        TEvent* R = g_new0(TEvent, 1);
        R->Type = g_strdup("key");
        R->Role = g_strdup_printf("%#x", (unsigned)K->id);
        R->Name = g_strdup(K->event_string);
        R->Detail1 = Taken(K);
        g_ptr_array_add(Events, R);
    }
    return Taken(K);
}

static void OnChildEnded(GPid Pid, gint Status, gpointer Data) {
    ChildEnded = TRUE;
    ChildStatus = Status;
    g_spawn_close_pid(Pid);
}

static void OnTyped(GPid Pid, gint Status, gpointer Data) {
    Typing = FALSE;
    g_spawn_close_pid(Pid);
}

static gboolean Expired(void) {
    return g_get_monotonic_time() > Deadline;
}

/* Lets the bus deliver for a while. */
static void Pump(void) {
    for (int i = 0; i < 20 && g_main_context_iteration(NULL, FALSE); ++i) {
    }
    g_usleep(20000);
}

static void GiveUp(const char* What) {
    fprintf(Out, "timed out waiting for %s\n", What);
    if (!ChildEnded) kill(Child, SIGTERM);
    exit(1);
}

static gboolean Matches(const char* Pattern, const char* Text) {
    return g_pattern_match_simple(Pattern, Text ? Text : "");
}

static AtspiStateType StateNamed(const char* Nick) {
    GEnumClass* Names = g_type_class_ref(ATSPI_TYPE_STATE_TYPE);
    GEnumValue* V = g_enum_get_value_by_nick(Names, Nick);
    const AtspiStateType S = V ? (AtspiStateType)V->value : ATSPI_STATE_INVALID;
    g_type_class_unref(Names);
    return S;
}

static gchar* StatesText(AtspiAccessible* A) {
    AtspiStateSet* Set = atspi_accessible_get_state_set(A);
    GArray* States = atspi_state_set_get_states(Set);
    GEnumClass* Names = g_type_class_ref(ATSPI_TYPE_STATE_TYPE);
    GString* Text = g_string_new("");
    for (guint i = 0; i < States->len; ++i) {
        GEnumValue* V = g_enum_get_value(Names, g_array_index(States, AtspiStateType, i));
        if (Text->len) g_string_append_c(Text, ' ');
        g_string_append(Text, V ? V->value_nick : "?");
    }
    g_type_class_unref(Names);
    g_array_free(States, TRUE);
    g_object_unref(Set);
    return g_string_free(Text, FALSE);
}

static gboolean Extents(AtspiAccessible* A, AtspiRect* R) {
    AtspiComponent* C = atspi_accessible_get_component_iface(A);
    if (!C) return FALSE;
    AtspiRect* E = atspi_component_get_extents(C, ATSPI_COORD_TYPE_SCREEN, NULL);
    g_object_unref(C);
    if (!E) return FALSE;
    *R = *E;
    g_free(E);
    return TRUE;
}

/* Origin: where the rectangles count from, NULL for the screen's corner. Relative, each window
 * counts from its own corner, and its objects from it. */
static void PrintTree(AtspiAccessible* A, int Depth, gboolean Relative, const AtspiRect* Origin) {
    gchar* Role = atspi_accessible_get_role_name(A, NULL);
    gchar* Name = atspi_accessible_get_name(A, NULL);
    gchar* Description = atspi_accessible_get_description(A, NULL);
    gchar* States = StatesText(A);
    fprintf(Out, "%*s%s \"%s\"", Depth * 2, "", Role, Name ? Name : "");
    if (Description && *Description) fprintf(Out, " - \"%s\"", Description);
    fprintf(Out, " [%s]", States);
    AtspiRect R, Base = {0};
    if (Origin) Base = *Origin;
    if (Extents(A, &R)) {
        AtspiAccessible* Parent = atspi_accessible_get_parent(A, NULL);
        if (Relative && Parent && atspi_accessible_get_role(Parent, NULL) == ATSPI_ROLE_APPLICATION) Base = R;
        if (Parent) g_object_unref(Parent);
        /* Where an object shows nowhere depends on the platform, not on the window. */
        if (Relative && R.width <= 0 && R.height <= 0)
            fprintf(Out, " nowhere");
        else
            fprintf(Out, " %d,%d %dx%d", R.x - Base.x, R.y - Base.y, R.width, R.height);
    }
    GArray* Relations = atspi_accessible_get_relation_set(A, NULL);
    GEnumClass* Kinds = g_type_class_ref(ATSPI_TYPE_RELATION_TYPE);
    for (guint i = 0; Relations && i < Relations->len; ++i) {
        AtspiRelation* Rel = g_array_index(Relations, AtspiRelation*, i);
        GEnumValue* V = g_enum_get_value(Kinds, atspi_relation_get_relation_type(Rel));
        fprintf(Out, " %s:", V ? V->value_nick : "?");
        for (gint t = 0; t < atspi_relation_get_n_targets(Rel); ++t) {
            AtspiAccessible* T = atspi_relation_get_target(Rel, t);
            gchar* TName = T ? atspi_accessible_get_name(T, NULL) : NULL;
            fprintf(Out, " \"%s\"", TName ? TName : "");
            g_free(TName);
            if (T) g_object_unref(T);
        }
        g_object_unref(Rel);
    }
    g_type_class_unref(Kinds);
    if (Relations) g_array_free(Relations, TRUE);
    AtspiAction* Act = atspi_accessible_get_action_iface(A);
    if (Act) {
        gint N = atspi_action_get_n_actions(Act, NULL);
        if (N > 0) fprintf(Out, " actions:");
        for (gint i = 0; i < N; ++i) {
            gchar* An = atspi_action_get_action_name(Act, i, NULL);
            fprintf(Out, " %s", An);
            g_free(An);
        }
        g_object_unref(Act);
    }
    fprintf(Out, "\n");
    g_free(Role);
    g_free(Name);
    g_free(Description);
    g_free(States);
    gint N = atspi_accessible_get_child_count(A, NULL);
    for (gint i = 0; i < N; ++i) {
        AtspiAccessible* Ch = atspi_accessible_get_child_at_index(A, i, NULL);
        if (Ch) {
            PrintTree(Ch, Depth + 1, Relative, Relative ? &Base : NULL);
            g_object_unref(Ch);
        }
    }
}

typedef gboolean (*TTest)(AtspiAccessible* A, gchar** Words);

/* The first object under A, depth first, that passes Test. */
static AtspiAccessible* Find(AtspiAccessible* A, TTest Test, gchar** Words) {
    if (Test(A, Words)) return g_object_ref(A);
    gint Count = atspi_accessible_get_child_count(A, NULL);
    for (gint i = 0; i < Count; ++i) {
        AtspiAccessible* Ch = atspi_accessible_get_child_at_index(A, i, NULL);
        AtspiAccessible* Hit = Ch ? Find(Ch, Test, Words) : NULL;
        if (Ch) g_object_unref(Ch);
        if (Hit) return Hit;
    }
    return NULL;
}

/* Words: the name's pattern. */
static gboolean Named(AtspiAccessible* A, gchar** Words) {
    gchar* N = atspi_accessible_get_name(A, NULL);
    const gboolean Match = Matches(Words[0], N);
    g_free(N);
    return Match;
}

/* Words: role, the name's pattern, then states it has (or, with a minus, lacks). */
static gboolean Like(AtspiAccessible* A, gchar** Words) {
    gchar* Role = atspi_accessible_get_role_name(A, NULL);
    gboolean Match = Role && !strcmp(Role, Words[0]) && Named(A, Words + 1);
    g_free(Role);
    if (!Match) return FALSE;
    AtspiStateSet* Set = atspi_accessible_get_state_set(A);
    for (gchar** S = Words + 2; *S && Match; ++S) {
        const gboolean Lacks = **S == '-';
        Match = atspi_state_set_contains(Set, StateNamed(*S + Lacks)) != Lacks;
    }
    g_object_unref(Set);
    return Match;
}

static gboolean Busy(AtspiAccessible* A, gchar** Words) {
    AtspiStateSet* Set = atspi_accessible_get_state_set(A);
    const gboolean B = atspi_state_set_contains(Set, ATSPI_STATE_BUSY);
    g_object_unref(Set);
    return B;
}

static AtspiAccessible* MustFind(TTest Test, gchar** Words, const char* What) {
    while (!Expired()) {
        AtspiAccessible* A = Find(App, Test, Words);
        if (A) return A;
        Pump();
    }
    GiveUp(What);
    return NULL;
}

static void PrintEvent(const char* Prefix, const TEvent* E) {
    fprintf(Out, "%s %s %s \"%s\" %d", Prefix, E->Type, E->Role, E->Name, E->Detail1);
    if (E->Text) fprintf(Out, " \"%s\"", E->Text);
    fputc('\n', Out);
}

/* Waits for the first event after the last awaited one that has Type, comes from an object whose
 * name matches Name and has Detail (a state's new value; any with NULL), and prints it. */
static void Await(const char* Type, const char* Name, const char* Detail) {
    gchar* What = g_strdup_printf("%s from \"%s\"", Type, Name);
    for (;;) {
        for (; Seen < Events->len; ++Seen) {
            TEvent* E = g_ptr_array_index(Events, Seen);
            if (!strcmp(E->Type, Type) && Matches(Name, E->Name) && (!Detail || E->Detail1 == atoi(Detail))) {
                PrintEvent("event", E);
                ++Seen;
                g_free(What);
                return;
            }
        }
        if (Expired()) GiveUp(What);
        Pump();
    }
}

static void FreeEvent(gpointer P) {
    TEvent* E = P;
    g_free(E->Type);
    g_free(E->Role);
    g_free(E->Name);
    g_free(E->Text);
    g_free(E);
}

static void Usage(const char* Line) {
    fprintf(stderr, "a11y_client: cannot follow \"%s\"\n", Line);
    if (!ChildEnded) kill(Child, SIGTERM);
    exit(64);
}

/* One line of the script; Words has at least one. */
static void Follow(gchar** Words, const char* Line) {
    const char* Cmd = Words[0];
    const guint N = g_strv_length(Words) - 1;
    gchar** Args = Words + 1;
    if (!strcmp(Cmd, "tree")) {
        const gboolean Relative = N > 0 && !strcmp(Args[0], "relative");
        AtspiAccessible* Root = N > (guint)Relative ? MustFind(Named, Args + Relative, Line) : g_object_ref(App);
        PrintTree(Root, 0, Relative, NULL);
        g_object_unref(Root);
    } else if (!strcmp(Cmd, "until") && N >= 2) {
        g_object_unref(MustFind(Like, Args, Line));
    } else if (!strcmp(Cmd, "idle") && N == 0) {
        for (AtspiAccessible* B; (B = Find(App, Busy, NULL));) {
            g_object_unref(B);
            if (Expired()) GiveUp("nothing to be busy");
            Pump();
        }
    } else if (!strcmp(Cmd, "type") && N > 0) {
        /* Keys typed one after another arrive in that order. */
        while (Typing && !Expired())
            Pump();
        if (Typing) GiveUp("xdotool to end");
        GPid Pid;
        Words[0] = "xdotool";
        const gboolean Started = g_spawn_async(NULL, Words, NULL, G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD,
                                               NULL, NULL, &Pid, NULL);
        Words[0] = (gchar*)Cmd;
        if (!Started) GiveUp("xdotool");
        Typing = TRUE;
        g_child_watch_add(Pid, OnTyped, NULL);
        fprintf(Out, "%s\n", Line);
    } else if (!strcmp(Cmd, "await") && (N == 2 || N == 3)) {
        Await(Args[0], Args[1], N == 3 ? Args[2] : NULL);
    } else if (!strcmp(Cmd, "absent") && N == 2) {
        for (guint i = 0; i < Events->len; ++i) {
            TEvent* E = g_ptr_array_index(Events, i);
            if (!strcmp(E->Type, Args[0]) && Matches(Args[1], E->Name)) PrintEvent("unexpected", E);
        }
    } else if (!strcmp(Cmd, "click") && N == 1) {
        AtspiAccessible* A = MustFind(Named, Args, Line);
        AtspiAction* Act = atspi_accessible_get_action_iface(A);
        if (!Act || !atspi_action_do_action(Act, 0, NULL)) GiveUp("the click to be taken");
        fprintf(Out, "click \"%s\"\n", Args[0]);
        g_object_unref(Act);
        g_object_unref(A);
    } else if (!strcmp(Cmd, "focus") && N == 1) {
        AtspiAccessible* A = MustFind(Named, Args, Line);
        AtspiComponent* C = atspi_accessible_get_component_iface(A);
        if (!C || !atspi_component_grab_focus(C, NULL)) GiveUp("the focus to be taken");
        fprintf(Out, "focus \"%s\"\n", Args[0]);
        g_object_unref(C);
        g_object_unref(A);
    } else if (!strcmp(Cmd, "ended") && N == 0) {
        while (!ChildEnded && !Expired())
            Pump();
        if (!ChildEnded) GiveUp("the program to end");
        fprintf(Out, "ended %s\n", WIFEXITED(ChildStatus) && WEXITSTATUS(ChildStatus) == 0 ? "well" : "badly");
    } else {
        Usage(Line);
    }
}

static void FollowScript(const char* Path) {
    gchar* Text = NULL;
    GError* Err = NULL;
    if (!g_file_get_contents(Path, &Text, NULL, &Err)) {
        fprintf(stderr, "a11y_client: %s\n", Err->message);
        if (!ChildEnded) kill(Child, SIGTERM);
        exit(64);
    }
    gchar** Lines = g_strsplit(Text, "\n", -1);
    for (gchar** L = Lines; *L; ++L) {
        gchar* Line = g_strstrip(*L);
        if (!*Line || *Line == '#') continue;
        gchar** Words = NULL;
        if (!g_shell_parse_argv(Line, NULL, &Words, NULL)) Usage(Line);
        Follow(Words, Line);
        g_strfreev(Words);
    }
    g_strfreev(Lines);
    g_free(Text);
}

/* The program's application object, once it has a window on the bus. */
static AtspiAccessible* FindApplication(const char* Name) {
    while (!Expired()) {
        AtspiAccessible* Hit = NULL;
        AtspiAccessible* Desktop = atspi_get_desktop(0);
        gint N = atspi_accessible_get_child_count(Desktop, NULL);
        for (gint i = 0; i < N && !Hit; ++i) {
            AtspiAccessible* A = atspi_accessible_get_child_at_index(Desktop, i, NULL);
            gchar* AName = A ? atspi_accessible_get_name(A, NULL) : NULL;
            if (AName && Matches(Name, AName) && atspi_accessible_get_child_count(A, NULL) > 0)
                Hit = g_object_ref(A);
            g_free(AName);
            if (A) g_object_unref(A);
        }
        g_object_unref(Desktop);
        if (Hit) return Hit;
        Pump();
    }
    return NULL;
}

int main(int argc, char** argv) {
    Out = stdout;
    if (argc > 2 && !strcmp(argv[1], "--report")) {
        Out = fopen(argv[2], "w");
        if (!Out) {
            perror(argv[2]);
            return 1;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 5) {
        fprintf(stderr, "usage: a11y_client [--report FILE] SCRIPT SECONDS APPLICATION PROGRAM [ARGUMENT...]\n");
        return 64;
    }
    setvbuf(Out, NULL, _IOLBF, 0);
    const char* Script = argv[1];
    Deadline = g_get_monotonic_time() + (gint64)atoi(argv[2]) * G_USEC_PER_SEC;
    const char* AppName = argv[3];
    if (atspi_init() < 0) {
        fprintf(stderr, "a11y_client: no accessibility bus\n");
        return 1;
    }
    Events = g_ptr_array_new_with_free_func(FreeEvent);
    /* Listening before the program starts: it learns of the listeners when it registers. */
    AtspiEventListener* L = atspi_event_listener_new(OnEvent, NULL, NULL);
    const char* Types[] = {"object:property-change:accessible-name", "object:state-changed:focused",
                           "object:state-changed:selected", "object:active-descendant-changed",
                           "object:selection-changed", "object:announcement", "window:activate",
                           "window:deactivate"};
    for (size_t i = 0; i < G_N_ELEMENTS(Types); ++i)
        atspi_event_listener_register(L, Types[i], NULL);
    AtspiDeviceListener* Keys = atspi_device_listener_new(OnKey, NULL, NULL);
    atspi_register_keystroke_listener(Keys, NULL, 0,
                                      (1 << ATSPI_KEY_PRESSED_EVENT) | (1 << ATSPI_KEY_RELEASED_EVENT),
                                      ATSPI_KEYLISTENER_SYNCHRONOUS | ATSPI_KEYLISTENER_CANCONSUME, NULL);

    GError* Err = NULL;
    if (!g_spawn_async(NULL, argv + 4, NULL, G_SPAWN_DO_NOT_REAP_CHILD, NULL, NULL, &Child, &Err)) {
        fprintf(stderr, "a11y_client: %s\n", Err->message);
        return 1;
    }
    g_child_watch_add(Child, OnChildEnded, NULL);

    App = FindApplication(AppName);
    if (!App) {
        fprintf(Out, "not found\n");
        if (!ChildEnded) kill(Child, SIGTERM);
        return 2;
    }
    gchar* Toolkit = atspi_accessible_get_toolkit_name(App, NULL);
    fprintf(Out, "toolkit %s\n", Toolkit);
    g_free(Toolkit);

    FollowScript(Script);

    const gboolean Ran = ChildEnded;
    if (!ChildEnded) {
        kill(Child, SIGTERM);
        while (!ChildEnded && !Expired())
            Pump();
    }
    g_object_unref(App);
    atspi_deregister_keystroke_listener(
        Keys, NULL, 0, (1 << ATSPI_KEY_PRESSED_EVENT) | (1 << ATSPI_KEY_RELEASED_EVENT), NULL);
    g_object_unref(Keys);
    for (size_t i = 0; i < G_N_ELEMENTS(Types); ++i)
        atspi_event_listener_deregister(L, Types[i], NULL);
    g_object_unref(L);
    g_ptr_array_free(Events, TRUE);
    return !Ran || (WIFEXITED(ChildStatus) && WEXITSTATUS(ChildStatus) == 0) ? 0 : 1;
}
